#include "snapshot/own_files.h"
#include "support/case_blind_platform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin {
namespace {

using Names = std::vector<std::string>;

ListingPtr listing(std::string path, Names subdirs, Names files) {
    auto made = std::make_shared<Listing>();
    made->path = std::move(path);
    made->subdirs = NameList(subdirs);
    made->files = NameList(files);
    return made;
}

Names strings_of(const NameList& list) {
    return {list.begin(), list.end()};
}

struct OwnFilesCase {
    const char* what;
    bool ignore_case;
    const char* path;
    Names subdirs;
    Names files;
    Names kept_subdirs;
    Names kept_files;
};

void PrintTo(const OwnFilesCase& c, std::ostream* out) {
    *out << c.what;
}

class LeavingOut : public ::testing::TestWithParam<OwnFilesCase> {};

// The data directory is /w/data, the junk file junk.tmp, the archive being written tree.3.
TEST_P(LeavingOut, DropsTheProgramsOwnFilesAsThePlatformMatchesNames) {
    const auto& c = GetParam();
    const OwnFiles own("/w/data", "junk.tmp", "tree.3", '/',
                       c.ignore_case ? testing::ascii_case_blind_names() : NameMatch{});
    const ListingPtr kept = own.leave_out(listing(c.path, c.subdirs, c.files));
    EXPECT_EQ(strings_of(kept->subdirs), c.kept_subdirs);
    EXPECT_EQ(strings_of(kept->files), c.kept_files);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, LeavingOut,
    ::testing::Values(
        OwnFilesCase{"the data directory",
                     false,
                     "/w/data",
                     {"windows"},
                     {".arborin-new-1-0123456789abcdef.tmp", ".arborin-new-notes", "arborin.lock",
                      "junk.tmp", "x.1"},
                     {"windows"},
                     {".arborin-new-notes", "tree.3", "x.1"}},
        OwnFilesCase{"its parent", false, "/w", {"data", "other"}, {"f"}, {"other"}, {"f"}},
        OwnFilesCase{"another case is another directory", false, "/W", {"Data"}, {}, {"Data"}, {}},
        OwnFilesCase{
            "a directory whose name starts like it", false, "/w/dat", {"a"}, {}, {"a"}, {}},
        OwnFilesCase{"the data directory in capitals",
                     true,
                     "/W/DATA",
                     {"windows"},
                     {"ARBORIN.LOCK", "JUNK.TMP", "TREE.3", "x.1"},
                     {"windows"},
                     {"TREE.3", "x.1"}},
        OwnFilesCase{"its parent in capitals", true, "/W", {"Data", "other"}, {}, {"other"}, {}},
        OwnFilesCase{
            "elsewhere in capitals", true, "/W/DATA2", {"a"}, {"junk.tmp"}, {"a"}, {"junk.tmp"}}));

} // namespace
} // namespace arborin
