#include "compare/comparison.h"
#include "core/engine.h"
#include "core/summary.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace arborin {

namespace {

// The first count entries of a list; the count never reaches past the list.
std::span<const std::string> entries_of(const std::vector<std::string>& list, std::size_t count) {
    return {list.data(), std::min(count, list.size())};
}

std::string finding_line(std::string_view word, std::string_view kind, std::string_view entry) {
    std::string line;
    line.reserve(word.size() + kind.size() + 2 + entry.size());
    line.append(word).append(" ").append(kind).append(" ").append(entry);
    return line;
}

// Reports every stored entry the current list lacks as missing and every current entry the
// stored list lacks as redundant, each group in its own list's order. Each entry is written
// after the prefix; only the entries reported are joined to it.
template <class List>
void report_comparison(Engine& engine, const List& stored, const List& current,
                       std::string_view prefix) {
    auto& s = engine.state;
    FeedbackSurface& surface = engine.surface();
    if (!s.file_mode) {
        surface.replace_report({});
        s.missing_count = 0;
        s.redundant_count = 0;
    }
    // In file mode the redundant entries of the earlier calls stay and this call's follow.
    s.redundant_list.resize(s.redundant_count);

    const Findings findings = compare_entries(stored, current, engine.names());
    std::string entry;
    for (const std::size_t i : findings.missing) {
        entry.assign(prefix).append(std::string_view(stored[i]));
        surface.append_line(finding_line("Missing", s.kind, entry));
    }
    for (const std::size_t i : findings.redundant) {
        entry.assign(prefix).append(std::string_view(current[i]));
        surface.append_line(finding_line("redundant", s.kind, entry));
        s.redundant_list.push_back(entry);
    }
    s.missing_count += findings.missing.size();
    s.redundant_count += findings.redundant.size();
    s.errors = s.missing_count + s.redundant_count;
    if (!s.file_mode) {
        write_summary(engine);
    }
}

} // namespace

void Engine::compare() {
    const auto& s = state;
    report_comparison(*this, entries_of(s.stored_list, s.stored_count),
                      entries_of(s.current_list, s.current_count), {});
}

// One directory block of the file check: its names, each reported as a full path.
void Engine::compare_block(const NameList& stored, const NameList& current) {
    report_comparison(*this, stored, current, state.dir_prefix);
}

} // namespace arborin
