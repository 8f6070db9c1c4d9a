/*
 * Converts between the program's UTF-8 and the controls' UTF-16. to_wide decodes one sequence at a
 * time with decode_one and writes it with append_code; any byte that starts no valid sequence
 * becomes a four-character \xHH escape, and decoding resumes at the next byte. to_utf8 pairs
 * surrogates back into code points and encodes them with append_utf8. shown_wide first applies the
 * Windows display escaping, then converts.
 */
#include "win32ui/wide_text.h"

#include "view/display_text.h"

#include <cstdint>

namespace arborin::win32ui {

namespace {

// The length of the valid UTF-8 sequence at the start of text, with its code point; 0 when
// the first byte does not start one (overlong forms and surrogates included).
std::size_t decode_one(std::string_view text, char32_t& code) {
    const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t least = 0;
    // ASCII needs no bounds check: the caller passes non-empty text, and one byte is always there.
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is invalid, not read past the end.
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: D0 B0 gives (0x10 << 6) | 0x30 = 0x430.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // least rejects overlong forms: C0 80 decodes to 0, below 0x80, so it yields 0 and is escaped
    // byte by byte.
    return code < least || code > 0x10FFFF || surrogate ? 0 : length;
}

void append_code(std::wstring& out, char32_t code) {
    if (code < 0x10000) {
        out.push_back(static_cast<wchar_t>(code));
        return;
    }
    code -= 0x10000;
    // U+1F600 gives 0xF600 after the subtraction, so the pair is D800+0x3D and DC00+0x200, that is
    // D83D DE00.
    out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
}

void append_escape(std::wstring& out, std::uint8_t byte) {
    constexpr std::wstring_view kDigits = L"0123456789ABCDEF";
    out += L"\\x";
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
}

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

std::wstring to_wide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t code = 0;
        const std::size_t length = decode_one(utf8, code);
        if (length == 0) {
            // Only one byte is escaped and skipped, so valid sequences right after it still
            // decode.
            append_escape(out, static_cast<std::uint8_t>(utf8.front()));
            utf8.remove_prefix(1);
            continue;
        }
        append_code(out, code);
        utf8.remove_prefix(length);
    }
    return out;
}

std::string to_utf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // Each element is read as a 16-bit unit, so surrogate values compare the same whatever the
        // width of wchar_t.
        const char32_t unit = static_cast<char16_t>(wide[i]);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low_follows = i + 1 < wide.size() &&
                                 static_cast<char16_t>(wide[i + 1]) >= 0xDC00 &&
                                 static_cast<char16_t>(wide[i + 1]) <= 0xDFFF;
        if (high && low_follows) {
            const char32_t low = static_cast<char16_t>(wide[++i]);
            // This reverses append_code: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

std::wstring shown_wide(std::string_view bytes) {
    return to_wide(view::display_text(bytes, view::NameSyntax::Windows));
}

} // namespace arborin::win32ui
