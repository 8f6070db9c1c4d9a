/*
 * Tests DirList and FileList against a real temporary directory through NativePlatform. The tests
 * cover which entries each list holds and in what order, how DirList indexes reach ancestors and
 * subdirectories, when on_change fires, how FileList patterns filter, and that both lists keep
 * what they read until refresh.
 */
#include "snapshot/dir_list.h"
#include "snapshot/file_list.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace arborin {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// FileList entries are bare names.
std::vector<std::string> files_of(const FileList& list) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.list_count(); ++i) {
        names.emplace_back(list.list(i));
    }
    return names;
}

// DirList entries come back as full paths, unlike FileList's names, and its list takes an int
// index.
std::vector<std::string> subdirs_of(const DirList& list) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < list.list_count(); ++i) {
        paths.push_back(list.list(static_cast<int>(i)));
    }
    return paths;
}

// Linux has no hidden attribute: names that begin with a point are listed like any other.
TEST(Lists, ByteOrderWithSystemEntriesLeftOutPointNamesKeptAndLinksAsFiles) {
    TempDir dir;
    testing::make_tree(dir.path(), {"b.txt", "B.txt", "a.txt", "\xc3\xa9.txt", "_x", ".hidden",
                                    "Zdir/", "adir/", ".hiddendir/"});
    // The expected lists show that a link to a directory is listed among the files, not among the
    // subdirectories.
    fs::create_directory_symlink(dir.path() / "adir", dir.path() / "link-to-dir");
    fs::create_symlink(dir.path() / "a.txt", dir.path() / "link-to-file");
    // A FIFO is a system entry, so it appears in neither list.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    NativePlatform platform;
    DirList dirs(platform);
    FileList files(platform);
    dirs.set_path(dir.str());
    files.set_path(dir.str());

    // The order is by bytes, so the point name and the uppercase Z come before the lowercase a.
    EXPECT_EQ(subdirs_of(dirs),
              (std::vector<std::string>{dir / ".hiddendir", dir / "Zdir", dir / "adir"}));
    // The non-ASCII name sorts last because its leading byte is above every ASCII byte.
    EXPECT_EQ(files_of(files),
              (std::vector<std::string>{".hidden", "B.txt", "_x", "a.txt", "b.txt", "link-to-dir",
                                        "link-to-file", "\xc3\xa9.txt"}));
}

TEST(Lists, IndexesCoverTheOpenDirectoryItsAncestorsAndSubdirectories) {
    TempDir dir;
    testing::make_tree(dir.path(), {"top/one/", "top/two/"});
    NativePlatform platform;
    DirList dirs(platform);
    dirs.set_path(dir / "top");
    // With the open directory itself selected, list_index is -1. Negative indexes walk up: -1 is
    // the directory, -2 its parent, down to the root at -ancestor_count(), and past that the
    // result is the empty string.
    EXPECT_EQ(dirs.list_index(), -1);
    EXPECT_EQ(dirs.list(-1), dir / "top");
    EXPECT_EQ(dirs.list(-2), dir.str());
    const int ancestors = dirs.ancestor_count();
    EXPECT_EQ(dirs.list(-ancestors), "/");
    EXPECT_EQ(dirs.list(-ancestors - 1), "");
    // Non-negative indexes name the subdirectories, and index 2, one past the last of the two,
    // gives the empty string.
    EXPECT_EQ(dirs.list(0), dir / "top/one");
    EXPECT_EQ(dirs.list(2), "");
    dirs.set_list_index(1);
    EXPECT_EQ(dirs.list(dirs.list_index()), dir / "top/two");
}

TEST(Lists, ChangeIsRaisedInsideThePathWriteOnlyWhenThePathChanges) {
    TempDir dir;
    testing::make_tree(dir.path(), {"a/", "b/"});
    NativePlatform platform;
    DirList dirs(platform);
    std::vector<std::string> seen;
    dirs.on_change = [&] { seen.push_back(dirs.path()); };

    // start_at sets the path without raising on_change. set_path raises it only when the path
    // differs, so the repeated "a" is recorded once.
    dirs.start_at(dir.str());
    EXPECT_TRUE(seen.empty());
    dirs.set_path(dir / "a");
    dirs.set_path(dir / "a");
    dirs.set_path(dir / "b");
    EXPECT_EQ(seen, (std::vector<std::string>{dir / "a", dir / "b"}));

    // A directory that cannot be opened is an error and changes nothing.
    EXPECT_THROW(dirs.set_path(dir / "missing"), FileServiceError);
    EXPECT_EQ(dirs.path(), dir / "b");
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Lists, PatternFiltersWithoutRegardToCase) {
    TempDir dir;
    testing::make_tree(dir.path(), {"a.ini", "B.INI", "c.txt", "noext", "x.ini.bak"});
    NativePlatform platform;
    FileList files(platform);
    files.set_path(dir.str());
    EXPECT_EQ(files.list_count(), 5u);
    // The match ignores case, and x.ini.bak is left out because it does not end in .ini.
    files.set_pattern("*.ini");
    EXPECT_EQ(files_of(files), (std::vector<std::string>{"B.INI", "a.ini"}));
    // "*.*" also lets noext through, so the count is back to all five.
    files.set_pattern("*.*");
    EXPECT_EQ(files.list_count(), 5u);
}

TEST(Lists, RefreshSeesNewEntries) {
    TempDir dir;
    testing::make_tree(dir.path(), {"a/"});
    NativePlatform platform;
    DirList dirs(platform);
    FileList files(platform);
    dirs.set_path(dir.str());
    files.set_path(dir.str());
    testing::make_tree(dir.path(), {"b/", "f.txt"});
    // Entries made after set_path stay unseen until refresh reads the directory again.
    EXPECT_EQ(dirs.list_count(), 1u);
    EXPECT_EQ(files.list_count(), 0u);
    dirs.refresh();
    files.refresh();
    EXPECT_EQ(dirs.list_count(), 2u);
    EXPECT_EQ(files.list_count(), 1u);
}

} // namespace
} // namespace arborin
