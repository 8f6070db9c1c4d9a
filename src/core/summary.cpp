/*
 * Writes a comparison's closing lines into the report, from the counts and the kind word held in
 * the engine's state.
 */
#include "core/summary.h"

#include <string>
#include <string_view>

namespace arborin {

namespace {

constexpr std::size_t kSeparatorWidth = 50;

// A count keeps one blank before its digits, the place of a sign.
std::string count_line(std::size_t count, std::string_view word, std::string_view kind) {
    // With count 3, word "missing" and kind "file" this gives " 3 missing files", with the plural
    // s always appended.
    std::string line(" ");
    line.append(std::to_string(count)).append(" ").append(word).append(" ").append(kind);
    line.append("s");
    return line;
}

} // namespace

void write_summary(Engine& engine) {
    const auto& s = engine.state;
    auto& surface = engine.surface();
    surface.append_line(std::string(kSeparatorWidth, '-'));
    if (s.missing_count > 0) {
        surface.append_line(count_line(s.missing_count, "missing", s.kind));
    }
    if (s.redundant_count > 0) {
        surface.append_line(count_line(s.redundant_count, "redundant", s.kind));
    }
    // The no-errors line is decided by errors alone, apart from the two counts above it.
    if (s.errors == 0) {
        surface.append_line("No errors found with " + s.kind + "s");
    }
    surface.append_line({});
}

} // namespace arborin
