#include "support/small_disk.h"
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
        // The scratch file beside it has a name of the one form the clean-up recognises.
        EXPECT_EQ(std::count_if(fs::directory_iterator(dir.path()), fs::directory_iterator(),
                                [](const fs::directory_entry& entry) {
                                    return is_scratch_file_name(entry.path().filename().string());
                                }),
                  1);
        EXPECT_FALSE(kept->commit());
        EXPECT_EQ(read_file(target), "new");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

        fs::create_directory(dir / "a-directory");
        EXPECT_THROW((void)platform.replace_file(dir / "a-directory", durability),
                     FileServiceError);
    }
}

// Only what a replacement left behind is cleaned up: a regular file whose name has the scratch
// files' whole form. The archive of a tree named like one, a user's file, and a link or a
// directory of that form all stay.
TEST(PosixPlatform, RemovesOnlyStaleScratchFiles) {
    TempDir dir;
    const std::string stale = scratch_file_name(12, 0x0123456789abcdef);
    const std::vector<std::string> files{".arborin-new-backup.5", ".arborin-new-notes",
                                         stale + ".5", ".arborin-new-12-0123456789ABCDEF.tmp",
                                         "archive.3"};
    for (const auto& name : files) {
        write_file(dir.path() / name, "keep");
    }
    write_file(dir.path() / stale, "partial");
    const std::string link = scratch_file_name(13, 1);
    fs::create_symlink("archive.3", dir / link);
    const std::string directory = scratch_file_name(14, 2);
    make_tree(dir.path() / directory, {"inside"});

    const NativePlatform platform;
    platform.remove_stale_replacements(dir.str());

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    std::vector<std::string> expected = files;
    expected.push_back(link);
    expected.push_back(directory);
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(read_file(dir.path() / "archive.3"), "keep");
    EXPECT_TRUE(fs::exists(dir.path() / directory / "inside"));
}

std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Copying reads and writes regular files only: a link on either side is never read or written
// through, a FIFO is never opened for long (nothing hangs), and nothing else is replaced.
TEST(PosixPlatform, CopiesOnlyBetweenRegularFiles) {
    TempDir dir;
    write_file(dir.path() / "source.ini", "new");
    write_file(dir.path() / "outside", "outside");
    fs::create_symlink(dir / "outside", dir / "link.ini");
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    make_tree(dir.path(), {"dir.ini/"});
    const auto before = names_in(dir.path());

    using R = CopyResult::Refusal;
    struct Case {
        const char* from;
        const char* to;
        R refusal;
    };
    const NativePlatform platform;
    for (const auto& c : {Case{"link.ini", "fresh.ini", R::SourceIsLink},
                          Case{"fifo.ini", "fresh.ini", R::SourceIsNotAFile},
                          Case{"dir.ini", "fresh.ini", R::SourceIsNotAFile},
                          Case{"source.ini", "link.ini", R::DestinationIsLink},
                          Case{"source.ini", "fifo.ini", R::DestinationIsNotAFile},
                          Case{"source.ini", "dir.ini", R::DestinationIsNotAFile}}) {
        const CopyResult result = platform.copy_file(dir / c.from, dir / c.to);
        EXPECT_EQ(result.refusal, c.refusal) << c.from << " -> " << c.to;
        EXPECT_FALSE(result.error) << c.from << " -> " << c.to << ": " << result.error.message();
        EXPECT_FALSE(result.copied());
    }
    EXPECT_EQ(names_in(dir.path()), before) << "something was made or left behind";
    EXPECT_EQ(read_file(dir.path() / "outside"), "outside");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.ini"));

    const CopyResult missing = platform.copy_file(dir / "missing.ini", dir / "fresh.ini");
    EXPECT_EQ(missing.refusal, R::None);
    EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory);
}

// A replaced file keeps its permissions; a new one takes the source's.
TEST(PosixPlatform, CopyingKeepsTheReplacedFilesPermissions) {
    TempDir dir;
    write_file(dir.path() / "source.ini", "new");
    write_file(dir.path() / "kept.ini", "old");
    ASSERT_EQ(::chmod((dir / "source.ini").c_str(), 0604), 0);
    ASSERT_EQ(::chmod((dir / "kept.ini").c_str(), 0640), 0);
    const NativePlatform platform;

    EXPECT_TRUE(platform.copy_file(dir / "source.ini", dir / "kept.ini").copied());
    EXPECT_EQ(read_file(dir.path() / "kept.ini"), "new");
    EXPECT_EQ(mode_of(dir / "kept.ini"), 0640u);
    EXPECT_TRUE(platform.copy_file(dir / "source.ini", dir / "fresh.ini").copied());
    EXPECT_EQ(read_file(dir.path() / "fresh.ini"), "new");
    EXPECT_EQ(mode_of(dir / "fresh.ini"), 0604u);
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{"fresh.ini", "kept.ini", "source.ini"}));
}

// Where the process may give a file away (as root), the replaced file keeps its owner and
// group too.
TEST(PosixPlatform, CopyingKeepsTheReplacedFilesOwnerWhereAllowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another owner";
    }
    TempDir dir;
    write_file(dir.path() / "source.ini", "new");
    write_file(dir.path() / "owned.ini", "old");
    ASSERT_EQ(::chown((dir / "owned.ini").c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod((dir / "owned.ini").c_str(), 0640), 0);
    const NativePlatform platform;
    ASSERT_TRUE(platform.copy_file(dir / "source.ini", dir / "owned.ini").copied());
    struct stat st {};
    ASSERT_EQ(::stat((dir / "owned.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(dir.path() / "owned.ini"), "new");
}

// On a full disk the former file stays whole, the cause is told as it is, and no scratch
// file is left.
TEST(PosixPlatform, CopyingOntoAFullDiskKeepsTheFormerFile) {
    TempDir dir;
    SmallDisk disk(dir.path() / "disk");
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small file system is not allowed here";
    }
    const std::string former(20000, 'f');
    write_file(dir.path() / "disk/app.ini", former);
    write_file(dir.path() / "big.ini", std::string(200000, 'n'));
    const NativePlatform platform;

    const CopyResult result = platform.copy_file(dir / "big.ini", dir / "disk/app.ini");
    EXPECT_EQ(result.refusal, CopyResult::Refusal::None);
    EXPECT_EQ(result.error, std::errc::no_space_on_device);
    EXPECT_EQ(result.error.message(), "No space left on device");
    EXPECT_EQ(read_file(dir.path() / "disk/app.ini"), former);
    EXPECT_EQ(names_in(dir.path() / "disk"), std::vector<std::string>{"app.ini"});
}

} // namespace
} // namespace arborin::testing
