#include "platform/native_platform.h"

#include <gtest/gtest.h>
#include <string>

namespace arborin::testing {
namespace {

TEST(Win32Platform, SpellsPathsWithDriveRootsAndBackslashes) {
    const NativePlatform platform;
    const PathStyle style = platform.path_style();
    EXPECT_EQ(style.separator, '\\');
    EXPECT_TRUE(style.drive_roots);
    EXPECT_TRUE(style.names_ignore_case);
    EXPECT_TRUE(style.names_are_unicode);
    EXPECT_EQ(platform.separator(), '\\');
    for (const char* root : {"C:\\", "d:\\", "Z:\\"}) {
        EXPECT_TRUE(platform.is_root(root)) << root;
    }
    for (const char* other : {"C:", "C:\\DATA", "\\", "/", "1:\\", "CC\\", ""}) {
        EXPECT_FALSE(platform.is_root(other)) << other;
    }
}

// Two names share a key exactly when Windows takes them for the same entry.
TEST(Win32Platform, NameKeyIgnoresCaseInEveryScript) {
    const NativePlatform platform;
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"a.txt", "A.TXT", true},
        {"\xC3\xA9", "\xC3\x89", true},                 // é and É
        {"\xD0\xB4\xD0\xB0", "\xD0\x94\xD0\x90", true}, // да and ДА
        {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\x92", true}, // αβ and ΑΒ
        {"a.txt", "a.txt ", false},
        {"e", "\xC3\xA9", false},                                       // e and é
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", true}, // 日本, no case at all
        {"ss", "\xC3\x9F", false},                                      // ss and ß: ordinal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform.name_key(c.a) == platform.name_key(c.b), c.same) << c.a << " " << c.b;
    }
}

} // namespace
} // namespace arborin::testing
