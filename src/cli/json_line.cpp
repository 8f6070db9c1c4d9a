/*
 * Builds JSON Lines objects for the printer. append_escaped quotes a string and escapes quotes,
 * backslashes and control bytes; key() inserts the comma between members; text() switches to a
 * percent-encoded "_bytes" member when the value is not valid UTF-8.
 */
#include "cli/json_line.h"

#include "platform/hex_digits.h"
#include "platform/utf8.h"

namespace arborin::cli {

namespace {

void append_escaped(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20) {
            out.append("\\u00");
            append_hex_byte(out, byte);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

} // namespace

std::string percent_encoded(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // "%" is encoded as well, so a decoder can tell a literal "%" from an escape.
        if (byte < 0x20 || byte > 0x7E || c == '%') {
            out.push_back('%');
            append_hex_byte(out, byte);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void JsonLine::key(std::string_view name) {
    // line_ starts as "{", so a size above one means a member is already there and needs a comma
    // before the next.
    if (line_.size() > 1) {
        line_.push_back(',');
    }
    append_escaped(line_, name);
    line_.push_back(':');
}

JsonLine& JsonLine::text(std::string_view name, std::string_view value) {
    if (is_valid_utf8(value)) {
        key(name);
        append_escaped(line_, value);
    } else {
        // Example: a value for "path" that is not valid UTF-8 goes under the key "path_bytes".
        key(std::string(name) + "_bytes");
        append_escaped(line_, percent_encoded(value));
    }
    return *this;
}

JsonLine& JsonLine::number(std::string_view name, std::size_t value) {
    key(name);
    line_.append(std::to_string(value));
    return *this;
}

} // namespace arborin::cli
