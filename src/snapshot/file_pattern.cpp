/*
 * Matches file names against patterns of '*' and '?', comparing each character through fold_case;
 * "*" and "*.*" are recognised first so that they skip the scan.
 */
#include "snapshot/file_pattern.h"

#include "platform/letter_case.h"

namespace arborin {

namespace {

bool wildcard_match(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || fold_case(pattern[p]) == fold_case(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

bool matches_every_name(std::string_view pattern) {
    return pattern == "*.*" || pattern == "*";
}

bool matches_pattern(std::string_view pattern, std::string_view name) {
    return matches_every_name(pattern) || wildcard_match(pattern, name);
}

} // namespace arborin
