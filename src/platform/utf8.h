#pragma once

// Strict UTF-8: what a platform whose names are Unicode stores, told apart from text written
// in a legacy code page.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace arborin {

// The length of the valid UTF-8 sequence that starts at text[at], or 0 when there is none:
// a stray continuation byte, a sequence cut short, an overlong form, a surrogate or a value
// above U+10FFFF. ASCII bytes are sequences of length 1.
inline std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The second byte's range carries the rules against overlong forms, surrogates and values
    // above U+10FFFF; every later byte is a plain continuation byte.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// True when the whole text is valid UTF-8. Runs of ASCII, most of any name, are passed over
// eight bytes at a time.
inline bool is_valid_utf8(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.size() - at >= sizeof(std::uint64_t)) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, text.data() + at, sizeof chunk);
            if ((chunk & kHighBits) == 0) {
                at += sizeof chunk;
                continue;
            }
        }
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

} // namespace arborin
