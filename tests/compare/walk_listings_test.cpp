#include "compare/walk_listings.h"
#include "snapshot/snapshot_reader.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

const NativePlatform kPlatform;

std::vector<std::string> names_of(const NameList& list) {
    return {list.begin(), list.end()};
}

// The listings a deletion reports from are those the junk file holds: each wanted directory's
// files in its block's order, its subdirectories from the blocks below it (sorted by bytes),
// and nothing for a directory the file has no block for.
TEST(WalkListings, EachWantedDirectoryHasItsBlocksFilesAndSubdirectories) {
    TempDir dir;
    const std::string junk = dir / "junk.tmp";
    write_file(junk, platform_text(
                         crlf_lines({"", "/t", "top", "", "/t/R", "b", "a", "", "/t/R/y", "f", "",
                                     "/t/R/x", "", "/t/R/x/deep", "g", "", "/t/S", "kept"})));
    const std::vector<std::string> dirs = {platform_text("/t/R"), platform_text("/t/R/x"),
                                           platform_text("/t/gone"), platform_text("/t/S")};

    const WalkListings listings = listings_from_snapshot(kPlatform, junk, kJunkRole, dirs, 3);

    ASSERT_EQ(listings.size(), 2u);
    const ListingPtr r = listings.at(dirs[0]);
    EXPECT_EQ(r->path, dirs[0]);
    EXPECT_EQ(names_of(r->files), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(names_of(r->subdirs), (std::vector<std::string>{"x", "y"}));
    const ListingPtr x = listings.at(dirs[1]);
    EXPECT_TRUE(x->files.empty());
    EXPECT_EQ(names_of(x->subdirs), std::vector<std::string>{"deep"});
    // Past the count, and without a block: not given.
    EXPECT_FALSE(listings.contains(dirs[2]));
    EXPECT_FALSE(listings.contains(dirs[3]));
}

TEST(WalkListings, ABrokenFileIsRefused) {
    TempDir dir;
    const std::string junk = dir / "junk.tmp";
    write_file(junk, "no block\n");
    EXPECT_THROW((void)listings_from_snapshot(kPlatform, junk, kJunkRole, {"/t"}, 1),
                 SnapshotError);
}

} // namespace
} // namespace arborin::testing
