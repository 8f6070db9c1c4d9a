#include "support/temp_tree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace arborin::testing {
namespace {

std::vector<std::pair<std::string, EntryKind>> sorted_entries(const DirectoryHandle& dir) {
    std::vector<std::pair<std::string, EntryKind>> entries;
    for (const auto& entry : dir.list()) {
        EXPECT_FALSE(entry.hidden) << entry.name;
        entries.emplace_back(entry.name, entry.kind);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What a listing tells about each kind of entry: nothing is hidden by its name, a link is
// a link whatever it points to, anything else but files and directories is a system entry.
TEST(PosixPlatform, ListsEveryKindOfEntryAndHidesNothingByName) {
    TempDir dir;
    make_tree(dir.path(), {".profile", "a.txt", "sub/", ".config/"});
    fs::create_directory_symlink(dir / "sub", dir / "to-dir");
    fs::create_symlink(dir / "gone", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    const NativePlatform platform;
    const auto handle = platform.open_directory(dir.str());
    using K = EntryKind;
    const std::vector<std::pair<std::string, EntryKind>> expected{
        {".config", K::Directory}, {".profile", K::File}, {"a.txt", K::File}, {"dangling", K::Link},
        {"fifo", K::System},       {"sub", K::Directory}, {"to-dir", K::Link}};
    EXPECT_EQ(sorted_entries(*handle), expected);
    EXPECT_EQ(sorted_entries(*handle), expected) << "listed a second time";
    EXPECT_TRUE(platform.file_exists(dir / ".profile", false));
    EXPECT_TRUE(platform.file_exists(dir / "dangling", false));
    EXPECT_FALSE(platform.file_exists(dir / "fifo", false));
    EXPECT_FALSE(platform.file_exists(dir / "sub", false));
    EXPECT_TRUE(platform.file_exists(dir / "sub", true));
}

// A subdirectory opens only as what it is: never through a link.
TEST(PosixPlatform, OpensASubdirectoryOnlyWhenItIsOne) {
    TempDir dir;
    make_tree(dir.path(), {"sub/", "file"});
    fs::create_directory_symlink(dir / "sub", dir / "link");
    const NativePlatform platform;
    const auto handle = platform.open_directory(dir.str());

    const auto sub = handle->open_subdirectory("sub");
    ASSERT_TRUE(sub.handle) << sub.error.message();
    EXPECT_EQ(sub.handle->identity(), platform.open_directory(dir / "sub")->identity());
    // Entering mount points, the identity is taken later, and is the same.
    const auto entered = handle->open_subdirectory("sub", DirectoryHandle::MountPoints::Entered);
    ASSERT_TRUE(entered.handle) << entered.error.message();
    EXPECT_EQ(entered.handle->identity(), sub.handle->identity());
    EXPECT_EQ(entered.handle->open_subdirectory("..").handle->identity(), handle->identity());
    EXPECT_EQ(handle->open_subdirectory("link").error, std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(handle->open_subdirectory("file").error, std::errc::not_a_directory);
    EXPECT_EQ(handle->open_subdirectory("none").error, std::errc::no_such_file_or_directory);
    EXPECT_THROW((void)platform.open_directory(dir / "link"), FileServiceError);

    // Removing through the handle removes a link as a link.
    EXPECT_FALSE(handle->remove_file("link"));
    EXPECT_TRUE(fs::exists(dir / "sub"));
    EXPECT_TRUE(handle->remove_subdirectory("file"));
}

// A replacement appears only when committed, lasting or scratch; dropped, it leaves no trace.
TEST(PosixPlatform, ReplacesAFileOnlyWhenCommitted) {
    for (const auto durability : {Durability::Lasting, Durability::Scratch}) {
        TempDir dir;
        const std::string target = dir / "archive";
        write_file(target, "former");
        const NativePlatform platform;
        {
            auto dropped = platform.replace_file(target, durability);
            dropped->write("half");
        }
        EXPECT_EQ(read_file(target), "former");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

        auto kept = platform.replace_file(target, durability);
        kept->write("new");
        EXPECT_EQ(read_file(target), "former");
        EXPECT_FALSE(kept->commit());
        EXPECT_EQ(read_file(target), "new");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

        fs::create_directory(dir / "a-directory");
        EXPECT_THROW((void)platform.replace_file(dir / "a-directory", durability),
                     FileServiceError);
    }
}

} // namespace
} // namespace arborin::testing
