#include "ui/display_text.h"

#include "platform/utf8.h"

#include <array>

namespace arborin::ui {

namespace {

constexpr std::array<char, 16> kHexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

void append_escape(std::string& out, unsigned char byte) {
    out.append("\\x");
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
}

bool shows_as_escape(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

int hex_value(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    return -1;
}

} // namespace

void append_display(std::string& out, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if (shows_as_escape(c)) {
                append_escape(out, c);
            } else {
                if (c == '\\' && i + 1 < bytes.size() && bytes[i + 1] == 'x') {
                    out.push_back('\\');
                }
                out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8_sequence_length(bytes, i);
        if (length == 0) {
            append_escape(out, c);
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
}

QString to_display(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    append_display(text, bytes);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string from_display(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype n = text.size();
    qsizetype run = 0; // start of the text not yet copied
    const auto copy_run = [&](qsizetype end) {
        bytes.append(text.mid(run, end - run).toStdString());
    };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (text[i] != QLatin1Char('\\')) {
            continue;
        }
        if (text[i + 1] == QLatin1Char('\\') && i + 2 < n && text[i + 2] == QLatin1Char('x')) {
            copy_run(i);
            bytes.push_back('\\');
            run = i + 2;
            ++i;
        } else if (text[i + 1] == QLatin1Char('x') && i + 3 < n && hex_value(text[i + 2]) >= 0 &&
                   hex_value(text[i + 3]) >= 0) {
            copy_run(i);
            bytes.push_back(
                static_cast<char>(hex_value(text[i + 2]) * 16 + hex_value(text[i + 3])));
            run = i + 4;
            i += 3;
        }
    }
    copy_run(n);
    return bytes;
}

} // namespace arborin::ui
