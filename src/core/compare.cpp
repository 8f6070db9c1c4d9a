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

} // namespace

// Reports every stored entry the current list lacks as missing and every current entry the
// stored list lacks as redundant, each group in its own list's order.
void Engine::compare() {
    auto& s = state;
    if (!s.file_mode) {
        surface_.replace_report({});
        s.missing_count = 0;
        s.redundant_count = 0;
    }
    // In file mode the redundant entries of the earlier calls stay and this call's follow.
    s.redundant_list.resize(s.redundant_count);

    const auto stored = entries_of(s.stored_list, s.stored_count);
    const auto current = entries_of(s.current_list, s.current_count);
    const Findings findings = compare_entries(stored, current, names_);
    for (const std::size_t i : findings.missing) {
        surface_.append_line(finding_line("Missing", s.kind, stored[i]));
    }
    for (const std::size_t i : findings.redundant) {
        surface_.append_line(finding_line("redundant", s.kind, current[i]));
        s.redundant_list.push_back(current[i]);
    }
    s.missing_count += findings.missing.size();
    s.redundant_count += findings.redundant.size();
    s.errors = s.missing_count + s.redundant_count;
    if (!s.file_mode) {
        write_summary(*this);
    }
}

} // namespace arborin
