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

// The entries one group reports: how many, and each of them by its place in the group.
template <class At> struct Group {
    std::size_t count;
    At at;
};
template <class At> Group(std::size_t, At) -> Group<At>;

// Reports the missing entries, then the redundant ones, each written after the prefix; only
// the entries reported are joined to it.
template <class MissingAt, class RedundantAt>
void report_findings(Engine& engine, const Group<MissingAt>& missing,
                     const Group<RedundantAt>& redundant, std::string_view prefix) {
    auto& s = engine.state;
    FeedbackSurface& surface = engine.surface();
    if (!s.file_mode) {
        surface.replace_report({});
        s.missing_count = 0;
        s.redundant_count = 0;
    }
    // In file mode the redundant entries of the earlier calls stay and this call's follow.
    s.redundant_list.resize(s.redundant_count);

    const bool directories = !s.file_mode;
    std::string entry;
    for (std::size_t i = 0; i < missing.count; ++i) {
        entry.assign(prefix).append(missing.at(i));
        surface.append_line(finding_line("Missing", s.kind, entry));
        surface.record({ResultEvent::Kind::Missing, directories, entry, {}});
    }
    for (std::size_t i = 0; i < redundant.count; ++i) {
        entry.assign(prefix).append(redundant.at(i));
        surface.append_line(finding_line("redundant", s.kind, entry));
        surface.record({ResultEvent::Kind::Redundant, directories, entry, {}});
        s.redundant_list.push_back(entry);
    }
    s.missing_count += missing.count;
    s.redundant_count += redundant.count;
    s.errors = s.missing_count + s.redundant_count;
    if (!s.file_mode) {
        write_summary(engine);
    }
}

// Reports every stored entry the current list lacks as missing and every current entry the
// stored list lacks as redundant, each group in its own list's order.
template <class List>
void report_comparison(Engine& engine, const List& stored, const List& current,
                       std::string_view prefix) {
    const Findings findings = compare_entries(stored, current, engine.names());
    const auto found_in = [](const List& list, const std::vector<std::size_t>& places) {
        return Group{places.size(),
                     [&list, &places](std::size_t i) { return std::string_view(list[places[i]]); }};
    };
    report_findings(engine, found_in(stored, findings.missing),
                    found_in(current, findings.redundant), prefix);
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

// One directory block of the file check whose differences were found as the files were read.
void Engine::report_block(const FileDifferences& found, const BlockDifference& block) {
    const auto names_from = [](const NameList& list, std::size_t begin, std::size_t end) {
        return Group{end - begin, [&list, begin](std::size_t i) { return list[begin + i]; }};
    };
    report_findings(*this, names_from(found.missing, block.missing_begin, block.missing_end),
                    names_from(found.redundant, block.redundant_begin, block.redundant_end),
                    state.dir_prefix);
}

} // namespace arborin
