/*
 * Checks that box_detail cuts a detail longer than kBoxDetailLines to its first lines plus a count
 * of the rest, with an optional suffix, and leaves shorter text whole.
 */
#include "shell/paced_surface.h"

#include <gtest/gtest.h>
#include <string>

namespace arborin::shell {
namespace {

TEST(BoxDetail, ALongDetailShowsItsFirstLinesAndHowManyMore) {
    std::string detail;
    std::string first;
    // Each line ends in a newline, and five lines are left over past the limit.
    for (std::size_t i = 1; i <= kBoxDetailLines + 5; ++i) {
        detail += "line " + std::to_string(i) + "\n";
        if (i <= kBoxDetailLines) {
            first += "line " + std::to_string(i) + "\n";
        }
    }
    EXPECT_EQ(box_detail(detail), first + "... 5 more lines");
    EXPECT_EQ(box_detail(detail, "under Show Details"),
              first + "... 5 more lines under Show Details");
    EXPECT_EQ(box_detail(first), first);
    EXPECT_EQ(box_detail("one line"), "one line");
}

} // namespace
} // namespace arborin::shell
