#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace arborin {

// Letters compared without regard to case, as file patterns and the temporary directory
// are; only the 26 letters of the Latin alphabet fold, so the same bytes fold the same way
// whatever the locale.
inline char fold_case(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), fold_case);
    return text;
}

inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return fold_case(x) == fold_case(y); });
}

} // namespace arborin
