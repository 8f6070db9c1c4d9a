/*
 * Builds and reads the Path= value of a trash record: encoding escapes every byte outside a fixed
 * set, decoding undoes it, and trash_info_text wraps the encoded path and the deletion date in the
 * record's three lines.
 */
#include "platform/hex_digits.h"
#include "platform/trash.h"

namespace arborin {

namespace {

// Taken as unsigned so that the bytes of UTF-8 names, 0x80 and above, match neither test and are
// always escaped.
bool unreserved(unsigned char c) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    return alnum ||
           std::string_view("-_.~!*'()/").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string percent_encoded(std::string_view path) {
    std::string text;
    text.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            text.push_back(c);
        } else {
            text.push_back('%');
            append_hex_byte(text, byte);
        }
    }
    return text;
}

std::optional<std::string> percent_decoded(std::string_view encoded) {
    std::string text;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            text.push_back(encoded[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" at the end, with size 2 and i 0, gives 2 >= 2
        // and fails here.
        if (i + 2 >= encoded.size()) {
            return std::nullopt;
        }
        const int high = hex_value(encoded[i + 1]);
        const int low = hex_value(encoded[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        text.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return text;
}

std::string trash_info_text(std::string_view path, std::string_view deletion_date) {
    return "[Trash Info]\nPath=" + percent_encoded(path) +
           "\nDeletionDate=" + std::string(deletion_date) + "\n";
}

} // namespace arborin
