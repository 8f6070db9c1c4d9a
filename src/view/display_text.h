#pragma once

#include <string>
#include <string_view>

namespace arborin::view {

// How a platform's names are written, as far as showing them goes.
enum class NameSyntax {
    // Any byte but '/' and NUL may stand in a name, a backslash among them.
    Posix,
    // The backslash separates names and never stands in one.
    Windows,
};

// Names and reports are raw bytes; windows show text. Valid UTF-8 shows as it is. A byte
// that is not part of valid UTF-8, and a control character other than tab, CR and LF (0x7F
// included), shows as a visible escape such as \xE9, so that two different names never look
// the same. Where a backslash may stand in a name, one followed by 'x' shows doubled, so
// that the name's own "\x" is told apart from an escaped byte; where it separates names it
// shows as it is, and a path copied from the window is the path.
void append_display(std::string& out, std::string_view bytes, NameSyntax syntax);
std::string display_text(std::string_view bytes, NameSyntax syntax);

// The bytes back from a displayed text of Posix names: escapes become the bytes they stand
// for. (Windows names need no way back: their window never takes edited text.)
std::string bytes_from_display(std::string_view shown);

} // namespace arborin::view
