#include "compare/deletion_preview.h"

#include <gtest/gtest.h>

namespace arborin {
namespace {

TEST(DeletionPreview, CountsWithThousandsAndListsTheFirstTen) {
    const std::vector<std::pair<std::size_t, std::string>> counts{
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {3744, "3,744"}, {1234567, "1,234,567"}};
    for (const auto& [count, shown] : counts) {
        EXPECT_EQ(with_thousands(count), shown);
    }

    EXPECT_EQ(deletion_preview("File", {"/t/a"}, 1, "/t", '/'),
              "1 redundant file in /t would be deleted:\na");
    EXPECT_EQ(deletion_preview("Dir", {"/t/d", "/t/e/f"}, 2, "/t", '/'),
              "2 redundant directories in /t would be deleted, with the files they hold:\nd\ne/f");

    // The list may hold more than count entries (left from an earlier comparison).
    std::vector<std::string> many;
    for (int i = 0; i < 4000; ++i) {
        many.push_back("/t/f" + std::to_string(i));
    }
    const std::string text = deletion_preview("File", many, 3744, "/t", '/');
    EXPECT_EQ(text.substr(0, text.find('\n')), "3,744 redundant files in /t would be deleted:");
    EXPECT_NE(text.find("\nf9\n"), std::string::npos);
    EXPECT_EQ(text.find("f10\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "... and 3,734 more, all listed in the report");
}

// Each path is shown below the checked directory where it lies there, whatever the root's
// form, and whole where it does not.
TEST(DeletionPreview, NamesTheRootOnceAndEachEntryBelowIt) {
    struct Case {
        std::string root;
        char separator;
        std::string entry;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"/", '/', "/etc", "etc"},
        {"/data", '/', "/data/sub/x", "sub/x"},
        {"/data", '/', "/database/x", "/database/x"},
        {"C:\\", '\\', "C:\\A\\b.txt", "A\\b.txt"},
        {"C:\\DATA", '\\', "C:\\DATA\\b.txt", "b.txt"},
        {"C:\\DATA", '/', "C:\\DATA\\b.txt", "C:\\DATA\\b.txt"},
    };
    for (const auto& c : cases) {
        const std::string text = deletion_preview("File", {c.entry}, 1, c.root, c.separator);
        EXPECT_EQ(text, "1 redundant file in " + c.root + " would be deleted:\n" + c.shown)
            << c.entry;
    }
}

// Long paths lose their middle, never a part of a character, and keep both ends; the root
// too, so that no line of the box grows past the screen.
TEST(DeletionPreview, LongPathsLoseTheirMiddle) {
    EXPECT_EQ(elide_middle("/short/path", 100), "/short/path");
    const std::string ascii = std::string(60, 'a') + std::string(60, 'z');
    const std::string cut = elide_middle(ascii, 100);
    EXPECT_EQ(cut.size(), 100u);
    EXPECT_EQ(cut, std::string(48, 'a') + "..." + std::string(49, 'z'));

    // Two-byte characters: the cut falls between them, never inside one.
    std::string accented;
    for (int i = 0; i < 80; ++i) {
        accented += "\xc3\xa9";
    }
    const std::string shown = elide_middle(accented, 100);
    EXPECT_LE(shown.size(), 100u);
    const std::size_t dots = shown.find("...");
    ASSERT_NE(dots, std::string::npos);
    EXPECT_EQ(dots % 2, 0u);
    EXPECT_EQ((shown.size() - dots - 3) % 2, 0u);

    const std::string root = "/" + std::string(300, 'r');
    std::vector<std::string> entries;
    for (int i = 0; i < 13; ++i) {
        entries.push_back(root + "/" + std::string(400, 'd') + "/f" + std::to_string(i));
    }
    const std::string text = deletion_preview("File", entries, 13, root, '/');
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 12u) << text;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 150u) << line;
    }
    EXPECT_NE(text.find("\n" + std::string(48, 'd') + "..." + std::string(46, 'd') + "/f0\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "... and 3 more, all listed in the report");
}

} // namespace
} // namespace arborin
