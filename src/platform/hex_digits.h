#pragma once

#include <string>
#include <string_view>

namespace arborin {

// Bytes written as two hexadecimal digits, upper case, and read back in either case: the
// escapes of names on display and the percent-encoding of trash records.
inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

inline void append_hex_byte(std::string& out, unsigned char byte) {
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
}

// A digit's value; -1 for anything else.
constexpr int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace arborin
