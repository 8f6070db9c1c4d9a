#include "platform/paths.h"
#include "platform/platform.h"
#include "support/case_blind_platform.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace arborin {
namespace {

constexpr PathStyle kSlash{};
constexpr PathStyle kDrives{'\\', true, true, true};

struct PathCase {
    const char* path;
    bool absolute;
    bool walk_path;
    const char* parent;
};

void expect_rules(const PathCase& c, const PathStyle& style) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_absolute_path(c.path, style), c.absolute);
    EXPECT_EQ(is_walk_path(c.path, style), c.walk_path);
    EXPECT_EQ(parent_path(c.path, style), c.parent);
}

class SlashPaths : public ::testing::TestWithParam<PathCase> {};
class DrivePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(SlashPaths, FollowTheRootSlash) {
    expect_rules(GetParam(), kSlash);
}

TEST_P(DrivePaths, FollowTheDriveRoots) {
    expect_rules(GetParam(), kDrives);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SlashPaths,
    ::testing::Values(PathCase{"/", true, true, "/"}, PathCase{"/t", true, true, "/"},
                      PathCase{"/t/u", true, true, "/t"}, PathCase{"//", true, false, "/"},
                      PathCase{"/t/", true, false, "/t"}, PathCase{"/t//u", true, false, "/t/"},
                      PathCase{"/t/./u", true, false, "/t/."}, PathCase{"/t/..", true, false, "/t"},
                      PathCase{"t/u", false, false, "t"}, PathCase{"t", false, false, "t"},
                      PathCase{"", false, false, ""},
                      // A backslash is part of a name here.
                      PathCase{"/a\\b", true, true, "/"},
                      PathCase{R"(C:\)", false, false, R"(C:\)"}));

INSTANTIATE_TEST_SUITE_P(
    Paths, DrivePaths,
    ::testing::Values(
        PathCase{R"(C:\)", true, true, R"(C:\)"}, PathCase{R"(d:\)", true, true, R"(d:\)"},
        PathCase{R"(C:\DATA)", true, true, R"(C:\)"},
        PathCase{R"(C:\Program Files\My Tools)", true, true, R"(C:\Program Files)"},
        PathCase{R"(C:\DATA\)", true, false, R"(C:\DATA)"},
        PathCase{R"(C:\\DATA)", true, false, R"(C:\)"},
        PathCase{R"(C:\DATA\..\WINDOWS)", true, false, R"(C:\DATA\..)"},
        PathCase{R"(C:\DATA\.)", true, false, R"(C:\DATA)"}, PathCase{"C:", false, false, "C:"},
        // The system takes '/' for a separator too: no name holds one.
        PathCase{R"(C:\DATA\a/..)", true, false, R"(C:\DATA)"},
        PathCase{R"(C:\DATA/..\x)", true, false, R"(C:\DATA/..)"},
        PathCase{"C:DATA", false, false, "C:DATA"}, PathCase{R"(\DATA)", false, false, ""},
        PathCase{"C:/DATA", false, false, "C:/DATA"}, PathCase{R"(1:\DATA)", false, false, "1:"},
        PathCase{R"(CD:\DATA)", false, false, "CD:"}, PathCase{"/", false, false, "/"},
        // The long form takes every name as spelled; a share's root is its server and share.
        PathCase{R"(\\?\C:\)", true, true, R"(\\?\C:\)"},
        PathCase{R"(\\?\C:\DATA)", true, true, R"(\\?\C:\)"},
        PathCase{R"(\\?\C:\EDGE\dot.)", true, true, R"(\\?\C:\EDGE)"},
        PathCase{R"(\\?\C:\DATA\..)", true, false, R"(\\?\C:\DATA)"},
        PathCase{R"(\\server\share\)", true, true, R"(\\server\share\)"},
        PathCase{R"(\\server\share\dir)", true, true, R"(\\server\share\)"},
        PathCase{R"(\\server\share\a\b)", true, true, R"(\\server\share\a)"},
        PathCase{R"(\\server\share\\b)", true, false, R"(\\server\share\)"},
        PathCase{R"(\\?\UNC\server\share\dir)", true, true, R"(\\?\UNC\server\share\)"},
        PathCase{R"(\\?\unc\server\share\)", true, true, R"(\\?\unc\server\share\)"},
        // No root: a share without its closing separator, a server alone, the device space,
        // a long form of neither a drive nor a share, a server or share that is not a name.
        PathCase{R"(\\server\share)", false, false, R"(\\server)"},
        PathCase{R"(\\server\)", false, false, R"(\\server)"},
        PathCase{R"(\\?\UNC\server\)", false, false, R"(\\?\UNC\server)"},
        PathCase{R"(\\.\C:\DATA)", false, false, R"(\\.\C:)"},
        PathCase{R"(\\?\DATA\x)", false, false, R"(\\?\DATA)"},
        PathCase{R"(\\..\share\x)", false, false, R"(\\..\share)"},
        PathCase{R"(\\server\a/b\x)", false, false, R"(\\server\a/b)"},
        PathCase{R"(\\\share\x)", false, false, R"(\\\share)"}));

TEST(NameMatch, ComparesBytesUnlessThePlatformGivesKeys) {
    const NameMatch bytes;
    EXPECT_TRUE(bytes.by_bytes());
    EXPECT_TRUE(bytes.same("a.txt", "a.txt"));
    EXPECT_FALSE(bytes.same("a.txt", "A.TXT"));
    EXPECT_EQ(bytes.key("A.TXT"), "A.TXT");

    const NameMatch folded = testing::ascii_case_blind_names();
    EXPECT_FALSE(folded.by_bytes());
    EXPECT_TRUE(folded.same("a.txt", "A.TXT"));
    EXPECT_FALSE(folded.same("a.txt", "b.txt"));
    EXPECT_EQ(folded.key(R"(C:\DATA)"), R"(c:\data)");
}

// A scratch file's name has one whole form, which no archive (ending in "." and digits) and
// hardly a user's file can have; anything near it is not one.
TEST(ScratchFileNames, OnlyTheWholeFormIsAScratchFile) {
    EXPECT_EQ(scratch_file_name(4711, 0x0123456789abcdef),
              ".arborin-new-4711-0123456789abcdef.tmp");
    for (const auto& made : {scratch_file_name(0, 0), scratch_file_name(4294967295U, ~0ULL)}) {
        EXPECT_TRUE(is_scratch_file_name(made)) << made;
    }
    for (const std::string_view name :
         {".arborin-new-backup.5", ".arborin-new-notes", ".arborin-new-", ".arborin-new-.tmp",
          ".arborin-new-4711-0123456789abcdef.tmp.5", ".arborin-new-4711-0123456789abcdef",
          ".arborin-new-4711-0123456789ABCDEF.tmp", ".arborin-new-4711-0123456789abcde.tmp",
          ".arborin-new-4711-0123456789abcdef0.tmp", ".arborin-new--0123456789abcdef.tmp",
          ".arborin-new-47x1-0123456789abcdef.tmp", ".arborin-new-12345678901-0123456789abcdef.tmp",
          ".arborin-new-4711-0123456789abcdeg.tmp", "x.arborin-new-4711-0123456789abcdef.tmp",
          ".ARBORIN-NEW-4711-0123456789abcdef.tmp", ".arborin-new-4711-0123456789abcdef.TMP"}) {
        EXPECT_FALSE(is_scratch_file_name(name)) << name;
    }
}

// A name a snapshot records as one entry of its directory, the same rule for a file line read
// back and for a name a walk is about to write.
TEST(BareNames, HoldNoSeparatorAndNameNoOtherDirectory) {
    struct Case {
        const char* name;
        bool slash;  // under "/" roots
        bool drives; // under drive roots, where '\' separates and '/' does too
    };
    for (const Case& c :
         {Case{"a.txt", true, true}, Case{"a\\b", true, false}, Case{"a/b", false, false},
          Case{"\\", true, false}, Case{".", false, false}, Case{"..", false, false},
          Case{"...", true, true}, Case{"", false, false}}) {
        EXPECT_EQ(is_bare_name(c.name, kSlash), c.slash) << c.name;
        EXPECT_EQ(is_bare_name(c.name, kDrives), c.drives) << c.name;
    }
}

// Two entries the platform takes for one: the first such pair, as positions in the list.
TEST(RepeatedNames, AreFoundByBytesOrByKey) {
    const NameMatch folded = testing::ascii_case_blind_names();
    const std::vector<std::string> names{"b", "Sub", "a", "sub"};
    EXPECT_FALSE(find_repeat(names, NameMatch{}));
    const auto folded_repeat = find_repeat(names, folded);
    ASSERT_TRUE(folded_repeat);
    EXPECT_EQ(folded_repeat->earlier, 1u);
    EXPECT_EQ(folded_repeat->later, 3u);
    const auto byte_repeat = find_repeat(std::vector<std::string>{"x", "y", "x"}, NameMatch{});
    ASSERT_TRUE(byte_repeat);
    EXPECT_EQ(byte_repeat->earlier, 0u);
    EXPECT_EQ(byte_repeat->later, 2u);
    EXPECT_FALSE(find_repeat(std::vector<std::string>{}, folded));
}

} // namespace
} // namespace arborin
