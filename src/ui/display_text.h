#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace arborin::ui {

// Names and reports are raw bytes; the widgets show text. Valid UTF-8 shows as it is; a
// byte that is not part of valid UTF-8, and a control character other than tab, CR and LF,
// shows as a visible escape such as \xE9, so that two different names never look the same.
// A backslash that is followed by 'x' shows doubled, so that an escape in a name is told
// apart from an escaped byte.
QString to_display(std::string_view bytes);
// Appends the displayed form, still as UTF-8.
void append_display(std::string& out, std::string_view bytes);
// The bytes back from a displayed text: escapes become the bytes they stand for.
std::string from_display(const QString& text);

} // namespace arborin::ui
