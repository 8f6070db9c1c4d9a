/*
 * Unit tests for three command-line pieces. parse_arguments is checked against a fixed table of
 * command shapes, and command_line_path is checked for both POSIX and Windows path styles.
 * JsonLine is checked for its escaping and its byte-carrying members.
 */
#include "cli/arguments.h"
#include "cli/command_path.h"
#include "cli/json_line.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin::cli {
namespace {

// Each shape gives a command's name, whether it needs a directory argument, and the options it
// accepts. check-system takes no directory, so "check-system a" is refused.
const std::vector<CommandShape> kShapes{
    {"store", true, kDataDir},
    {"check", true, kDataDir | kDelete | kYes | kJson},
    {"check-system", false, kDataDir | kRestoreIni | kDelete | kYes | kJson},
};

Request parse(std::vector<std::string> args) {
    return parse_arguments(args, kShapes);
}

TEST(Arguments, ReadsOptionsInAnyPlaceAndADirectoryAfterTwoDashes) {
    // "--" ends the options, so "-odd" is read as the directory. Options may come before or after
    // the command's arguments.
    const Request r = parse({"check", "--json", "--data-dir=/d", "--", "-odd"});
    EXPECT_EQ(r.command, "check");
    EXPECT_EQ(r.directory, "-odd");
    EXPECT_EQ(r.data_dir, "/d");
    EXPECT_TRUE(r.json);
    EXPECT_FALSE(r.remove);
}

TEST(Arguments, TakesTheDataDirectoryFromTheNextArgument) {
    const Request r =
        parse({"check-system", "--data-dir", "/d", "--restore-ini", "--delete", "--yes"});
    EXPECT_EQ(r.data_dir, "/d");
    EXPECT_TRUE(r.restore_ini && r.remove && r.yes);
    EXPECT_FALSE(r.directory);
}

TEST(Arguments, RefusesWhatNoCommandCanDo) {
    // These cover no command, an unknown command, a missing or second directory, an unknown
    // option, options the shape lacks, --yes without --delete, an empty or missing --data-dir
    // value, a value given to a flag, and an option after "--".
    const std::vector<std::vector<std::string>> bad{
        {},
        {"frob"},
        {"check"},
        {"check", "a", "b"},
        {"check", "a", "--frob"},
        {"check", "a", "--yes"},
        {"check", "a", "--permanent"},
        {"check", "a", "--data-dir"},
        {"check", "a", "--data-dir="},
        {"check", "a", "--json=1"},
        {"store", "a", "--delete"},
        {"check-system", "a"},
        {"check", "--", "a", "--delete"},
    };
    for (const auto& args : bad) {
        // The last argument names the failing case in the test's output.
        EXPECT_THROW(parse(args), UsageError) << (args.empty() ? "(none)" : args.back());
    }
}

struct PathCase {
    const char* given;
    const char* expected;
};

TEST(CommandLinePath, IsAbsoluteWithoutDotsOrEmptyParts) {
    const PathStyle posix;
    // Relative paths start from "/work/here", and ".." above the root stays at the root:
    // "/a/../../b" gives "/b".
    for (const auto& c : std::vector<PathCase>{{"tree", "/work/here/tree"},
                                               {"./tree/", "/work/here/tree"},
                                               {"../x//y/.", "/work/x/y"},
                                               {"/a/../../b", "/b"},
                                               {"/", "/"},
                                               {".", "/work/here"}}) {
        EXPECT_EQ(command_line_path(c.given, "/work/here", posix), c.expected) << c.given;
    }
    PathStyle windows;
    windows.separator = '\\';
    windows.drive_roots = true;
    // "\\top" takes the current drive, a bare "E:" becomes that drive's root, and forward slashes
    // become backslashes.
    for (const auto& c : std::vector<PathCase>{{"tree", "D:\\w\\tree"},
                                               {"..\\x/y", "D:\\x\\y"},
                                               {"\\top", "D:\\top"},
                                               {"C:/a/./b", "C:\\a\\b"},
                                               {"E:", "E:\\"}}) {
        EXPECT_EQ(command_line_path(c.given, "D:\\w", windows), c.expected) << c.given;
    }
}

TEST(JsonLine, EscapesTextAndCarriesOtherBytesWithoutLoss) {
    const std::string line = JsonLine()
                                 .text("path", "a\"b\\c\td")
                                 .text("name", std::string("x\xff%y\xc3"))
                                 .number("n", 7)
                                 .end();
    EXPECT_EQ(line, "{\"path\":\"a\\\"b\\\\c\\u0009d\",\"name_bytes\":\"x%FF%25y%C3\",\"n\":7}\n");
    EXPECT_EQ(JsonLine().text("name", "caf\xc3\xa9").end(), "{\"name\":\"caf\xc3\xa9\"}\n");
}

} // namespace
} // namespace arborin::cli
