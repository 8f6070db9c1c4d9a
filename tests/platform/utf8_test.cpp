/*
 * Checks is_valid_utf8 against a table of byte sequences, each marked valid or not. The first and
 * last code points of each sequence length must pass. Overlong forms, surrogates, values above
 * U+10FFFF, bad lead bytes, stray or missing continuation bytes and cut-short sequences must fail.
 * Each case also runs with ASCII text before and after it, so its position must not change the
 * verdict.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace arborin {
namespace {

// "what" only names the case in failure messages; "text" is a std::string, so it can carry raw
// bytes that are not valid UTF-8.
struct Utf8Case {
    const char* what;
    std::string text;
    bool valid;
};

class Utf8Validation : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validation, TellsStrictUtf8) {
    const auto& c = GetParam();
    EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.what;
    // The same bytes after a run of ASCII long enough to be passed over in chunks, and
    // before one.
    EXPECT_EQ(is_valid_utf8("seventeen letters" + c.text), c.valid) << c.what << " after ASCII";
    // With an invalid tail, such as "two bytes cut short" ("\xC3"), the appended 's' (0x73) is not
    // a continuation byte, so the sequence must still fail and not be completed by the ASCII.
    EXPECT_EQ(is_valid_utf8(c.text + "seventeen letters"), c.valid) << c.what << " before ASCII";
}

// The "empty" case expects true: a string with no bytes holds no bad sequence.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Validation,
    ::testing::Values(
        Utf8Case{"empty", "", true}, Utf8Case{"ASCII", "plain name.txt", true},
        Utf8Case{"two bytes", "caf\xC3\xA9", true}, Utf8Case{"three bytes", "\xE2\x82\xAC", true},
        Utf8Case{"four bytes", "\xF0\x9F\x93\x81", true}, Utf8Case{"U+007F", "\x7F", true},
        Utf8Case{"U+0080", "\xC2\x80", true}, Utf8Case{"U+07FF", "\xDF\xBF", true},
        Utf8Case{"U+0800", "\xE0\xA0\x80", true}, Utf8Case{"U+D7FF", "\xED\x9F\xBF", true},
        Utf8Case{"U+E000", "\xEE\x80\x80", true}, Utf8Case{"U+FFFF", "\xEF\xBF\xBF", true},
        Utf8Case{"U+10000", "\xF0\x90\x80\x80", true},
        Utf8Case{"U+10FFFF", "\xF4\x8F\xBF\xBF", true}, Utf8Case{"Latin-1 byte", "caf\xE9", false},
        Utf8Case{"stray continuation", "\x80", false},
        Utf8Case{"overlong two bytes C0", "\xC0\xAF", false},
        Utf8Case{"overlong two bytes C1", "\xC1\xBF", false},
        Utf8Case{"overlong three bytes", "\xE0\x9F\xBF", false},
        Utf8Case{"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        Utf8Case{"surrogate D800", "\xED\xA0\x80", false},
        Utf8Case{"surrogate DFFF", "\xED\xBF\xBF", false},
        Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", false},
        Utf8Case{"lead F5", "\xF5\x80\x80\x80", false}, Utf8Case{"lead FF", "\xFF", false},
        Utf8Case{"two bytes cut short", "\xC3", false},
        Utf8Case{"three bytes cut short", "\xE2\x82", false},
        Utf8Case{"four bytes cut short", "\xF0\x9F\x93", false},
        Utf8Case{"continuation missing in the middle", "\xE2\x41\xAC", false},
        Utf8Case{"last continuation replaced", "\xF0\x9F\x93\x41", false}));

} // namespace
} // namespace arborin
