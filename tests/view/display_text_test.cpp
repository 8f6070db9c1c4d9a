#include "view/display_text.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace arborin::view {
namespace {

struct Shown {
    std::string_view bytes;
    std::string_view posix;
    std::string_view windows;
};

// One rule for names on display, right for each platform's names: a control byte and an
// invalid UTF-8 byte show escaped everywhere; a backslash before 'x' doubles only where it
// may stand in a name, and never where it separates names.
const std::array<Shown, 8> kShown{{
    {"plain.txt", "plain.txt", "plain.txt"},
    {"a\x01"
     "b",
     "a\\x01b", "a\\x01b"},
    {"del\x7F", "del\\x7F", "del\\x7F"},
    {"lone\\x", "lone\\\\x", "lone\\x"},
    {"caf\xE9", "caf\\xE9", "caf\\xE9"},
    {"C:\\DATA\\x.txt", "C:\\DATA\\\\x.txt", "C:\\DATA\\x.txt"},
    {"tab\tand\r\nline", "tab\tand\r\nline", "tab\tand\r\nline"},
    {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
}};

TEST(DisplayText, EscapesByThePlatformsRule) {
    for (const Shown& c : kShown) {
        EXPECT_EQ(display_text(c.bytes, NameSyntax::Posix), c.posix) << c.bytes;
        EXPECT_EQ(display_text(c.bytes, NameSyntax::Windows), c.windows) << c.bytes;
    }
}

TEST(DisplayText, PosixTextGivesBackItsBytes) {
    for (const Shown& c : kShown) {
        EXPECT_EQ(bytes_from_display(display_text(c.bytes, NameSyntax::Posix)), c.bytes);
    }
}

} // namespace
} // namespace arborin::view
