/*
 * Turns raw name and report bytes into text for a window and back. append_display copies printable
 * ASCII and valid UTF-8 as they are, writes other bytes as \xHH escapes, and for Posix names
 * doubles a backslash that comes before 'x'. bytes_from_display undoes both forms.
 */
#include "view/display_text.h"

#include "platform/hex_digits.h"
#include "platform/utf8.h"

namespace arborin::view {

namespace {

void append_escape(std::string& out, unsigned char byte) {
    out.append("\\x");
    append_hex_byte(out, byte);
}

bool shows_as_escape(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

} // namespace

void append_display(std::string& out, std::string_view bytes, NameSyntax syntax) {
    const bool doubles_backslash = syntax == NameSyntax::Posix;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if (shows_as_escape(c)) {
                append_escape(out, c);
            } else {
                // Only a backslash right before 'x' is doubled, so the bytes \x41 show as \\x41
                // while \n stays single.
                if (doubles_backslash && c == '\\' && i + 1 < bytes.size() && bytes[i + 1] == 'x') {
                    out.push_back('\\');
                }
                out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8_sequence_length(bytes, i);
        // A length of 0 means no valid sequence starts at i: that one byte is escaped and the scan
        // goes on with the next.
        if (length == 0) {
            append_escape(out, c);
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
}

std::string display_text(std::string_view bytes, NameSyntax syntax) {
    std::string text;
    text.reserve(bytes.size());
    append_display(text, bytes, syntax);
    return text;
}

std::string bytes_from_display(std::string_view shown) {
    std::string bytes;
    bytes.reserve(shown.size());
    const std::size_t n = shown.size();
    std::size_t i = 0;
    while (i < n) {
        const bool escape = shown[i] == '\\' && i + 1 < n;
        // A doubled backslash before 'x' yields one backslash. The 'x' is then copied plainly, so
        // a shown \\x41 returns the four bytes \x41, not 'A'.
        if (escape && shown[i + 1] == '\\' && i + 2 < n && shown[i + 2] == 'x') {
            bytes.push_back('\\');
            i += 2; // the 'x' stays for the next round, as the name's own
        } else if (escape && shown[i + 1] == 'x' && i + 3 < n && hex_value(shown[i + 2]) >= 0 &&
                   hex_value(shown[i + 3]) >= 0) {
            // Two hex digits give one byte, so \xE9 gives 0xE9. A backslash without a full hex
            // pair after 'x' falls through to the plain copy and is kept as written.
            bytes.push_back(
                static_cast<char>(hex_value(shown[i + 2]) * 16 + hex_value(shown[i + 3])));
            i += 4;
        } else {
            bytes.push_back(shown[i]);
            ++i;
        }
    }
    return bytes;
}

} // namespace arborin::view
