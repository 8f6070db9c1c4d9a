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

    EXPECT_EQ(deletion_preview("File", {"/t/a"}, 1), "1 redundant file would be deleted:\n/t/a");
    EXPECT_EQ(deletion_preview("Dir", {"/t/d", "/t/e"}, 2),
              "2 redundant directories would be deleted, with the files they hold:\n/t/d\n/t/e");

    // The list may hold more than count entries (left from an earlier comparison).
    std::vector<std::string> many;
    for (int i = 0; i < 4000; ++i) {
        many.push_back("/t/f" + std::to_string(i));
    }
    const std::string text = deletion_preview("File", many, 3744);
    EXPECT_EQ(text.substr(0, text.find('\n')), "3,744 redundant files would be deleted:");
    EXPECT_NE(text.find("\n/t/f9\n"), std::string::npos);
    EXPECT_EQ(text.find("/t/f10\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "... and 3,734 more, all listed in the report");
}

} // namespace
} // namespace arborin
