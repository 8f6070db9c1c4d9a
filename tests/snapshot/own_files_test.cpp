/*
 * Checks how OwnFiles separates the program's files from the user's. The first suite asks
 * is_own_file about single names, with case counted or ignored. The fixture builds a data
 * directory nested inside a tree on disk and reads listings through OwnFiles. A directory whose
 * identity is the data directory loses the program's entries when it is the start of the walk, and
 * is dropped whole when the walk reaches it from above.
 */
#include "platform/native_platform.h"
#include "snapshot/own_files.h"
#include "support/case_blind_platform.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin {
namespace {

using Names = std::vector<std::string>;
using testing::make_tree;
using testing::TempDir;

// Copies a NameList into a vector of strings so EXPECT_EQ can compare and print it.
Names strings_of(const NameList& list) {
    return {list.begin(), list.end()};
}

struct OwnNameCase {
    const char* name;
    bool ignore_case;
    bool own;
};

// Gives gtest a readable name for each case, marking the case-blind ones.
void PrintTo(const OwnNameCase& c, std::ostream* out) {
    *out << c.name << (c.ignore_case ? " (case-blind)" : "");
}

class OwnFileNames : public ::testing::TestWithParam<OwnNameCase> {};

// In the data directory, archives (a name, a point, a depth in digits), the junk file, the lock
// and scratch files are the program's; anything else is the user's.
TEST_P(OwnFileNames, AreTheProgramsExactlyWhenTheyHaveItsForms) {
    const auto& c = GetParam();
    // No data-directory identity is given here, since only name forms are tested. An empty
    // NameMatch counts case, which is why "JUNK.TMP" is the user's unless ignore_case is set.
    const OwnFiles own(std::nullopt, "/w", {"junk.tmp", "windows"},
                       c.ignore_case ? testing::ascii_case_blind_names() : NameMatch{});
    EXPECT_EQ(own.is_own_file(c.name), c.own);
}

// "tree." and ".5" fail for lacking a name or a depth, and "v1.2b" because its depth is not all
// digits. A file named "windows" stays the user's even though that name is passed to OwnFiles.
// Scratch files need the full hex form, so ".arborin-new-notes" does not qualify.
INSTANTIATE_TEST_SUITE_P(
    Names, OwnFileNames,
    ::testing::Values(OwnNameCase{"tree.3", false, true}, OwnNameCase{"Root.0", false, true},
                      OwnNameCase{"other tree.12", false, true},
                      OwnNameCase{"junk.tmp", false, true},
                      OwnNameCase{"arborin.lock", false, true},
                      OwnNameCase{"JUNK.TMP", false, false}, OwnNameCase{"JUNK.TMP", true, true},
                      OwnNameCase{"Arborin.Lock", true, true},
                      OwnNameCase{"notes.txt", false, false}, OwnNameCase{"v1.2b", false, false},
                      OwnNameCase{"tree.", false, false}, OwnNameCase{".5", false, false},
                      OwnNameCase{"windows", false, false},
                      OwnNameCase{".arborin-new-1-0123456789abcdef.tmp", false, true},
                      OwnNameCase{".arborin-new-notes", false, false}));

// A data directory with an archive, the junk file, the lock, the ini store and the user's own
// entries, inside a tree.
class OwnFilesOnDisk : public ::testing::Test {
  protected:
    // data lies at tree/a/data, so a walk of tree passes through the data directory.
    OwnFilesOnDisk() {
        make_tree(data, {"tree.3", "junk.tmp", "arborin.lock", "windows/app.ini", "notes.txt",
                         "kept/x.1"});
        make_tree(tree, {"a/b.txt"});
    }

    ListingPtr read(const std::string& start, const std::string& path) const {
        // The data directory is passed by identity, so it is recognised by what it is rather than
        // by the path it is read under. start is where the walk began.
        const OwnFiles own(platform.open_directory(data)->identity(), start,
                           {"junk.tmp", "windows"});
        return own.read(*platform.open_directory(path), path, TakeIdentity::No);
    }

    TempDir scratch;
    std::string tree = scratch / "tree";
    std::string data = scratch / "tree/a/data";
    NativePlatform platform;
};

TEST_F(OwnFilesOnDisk, AsTheStartListsOnlyTheUsersEntries) {
    // tree.3, junk.tmp, arborin.lock and the windows directory are dropped. kept survives as the
    // user's own, even though it holds an archive-like x.1.
    const ListingPtr listing = read(data, data);
    EXPECT_EQ(strings_of(listing->subdirs), (Names{"kept"}));
    EXPECT_EQ(strings_of(listing->files), (Names{"notes.txt"}));
}

TEST_F(OwnFilesOnDisk, BelowTheStartIsLeftOutWhole) {
    const std::string parent = scratch / "tree/a";
    // From start tree, the parent tree/a loses its data subdirectory entirely, while its own file
    // b.txt is kept.
    EXPECT_EQ(strings_of(read(tree, parent)->subdirs), Names{});
    EXPECT_EQ(strings_of(read(tree, parent)->files), (Names{"b.txt"}));
    // Read as the start of another walk, a directory elsewhere loses nothing.
    make_tree(scratch / "elsewhere", {"tree.3", "windows/x.ini"});
    // This directory's identity differs from data, so even its archive-like tree.3 and its windows
    // directory are listed.
    const ListingPtr elsewhere = read(scratch / "elsewhere", scratch / "elsewhere");
    EXPECT_EQ(strings_of(elsewhere->subdirs), (Names{"windows"}));
    EXPECT_EQ(strings_of(elsewhere->files), (Names{"tree.3"}));
}

} // namespace
} // namespace arborin
