#pragma once

#include <string>
#include <string_view>

namespace arborin::win32ui {

// The program's text is UTF-8; the window's controls take UTF-16. Valid UTF-8 converts
// exactly. A byte that is not part of valid UTF-8 shows as a visible escape such as \xE9,
// never as a guessed character, so that two different names never look the same.
std::wstring to_wide(std::string_view utf8);

// Names and reports as the window shows them: escaped by the rule for Windows names (a
// control character shows as \x01, a backslash as it is), then converted.
std::wstring shown_wide(std::string_view bytes);

// UTF-16 from a control as UTF-8. A lone surrogate, which is not text, becomes U+FFFD.
std::string to_utf8(std::wstring_view wide);

} // namespace arborin::win32ui
