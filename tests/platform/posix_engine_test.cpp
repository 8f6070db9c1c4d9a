// The lists and the snapshot reader on what only POSIX file systems hold: names that differ
// only in case, names that begin with a point, symbolic links and FIFOs.
#include "snapshot/dir_list.h"
#include "snapshot/file_list.h"
#include "snapshot/snapshot_reader.h"
#include "support/list_contents.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace arborin::testing {
namespace {

const NativePlatform kPlatform;

// Linux has no hidden attribute: names that begin with a point are listed like any other.
TEST(Lists, ByteOrderWithSystemEntriesLeftOutPointNamesKeptAndLinksAsFiles) {
    TempDir dir;
    make_tree(dir.path(), {"b.txt", "B.txt", "a.txt", "\xc3\xa9.txt", "_x", ".hidden", "Zdir/",
                           "adir/", ".hiddendir/"});
    fs::create_directory_symlink(dir.path() / "adir", dir.path() / "link-to-dir");
    fs::create_symlink(dir.path() / "a.txt", dir.path() / "link-to-file");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    NativePlatform platform;
    DirList dirs(platform);
    FileList files(platform);
    dirs.set_path(dir.str());
    files.set_path(dir.str());

    EXPECT_EQ(subdirs_of(dirs),
              (std::vector<std::string>{dir / ".hiddendir", dir / "Zdir", dir / "adir"}));
    EXPECT_EQ(files_of(files),
              (std::vector<std::string>{".hidden", "B.txt", "_x", "a.txt", "b.txt", "link-to-dir",
                                        "link-to-file", "\xc3\xa9.txt"}));
}

// Only a regular file is read as a snapshot: a FIFO would block the reader for ever, and a
// link could make it read any file.
TEST(SnapshotReader, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    write_file(dir / "real", crlf_lines({"", "/t"}));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "dir");
    fs::create_symlink(dir / "real", dir / "link");
    const std::pair<const char*, const char*> cases[] = {
        {"fifo", "it is not a regular file"},
        {"dir", "it is not a regular file"},
        {"link", "it is a symbolic link, not a regular file"},
    };
    for (const auto& [name, problem] : cases) {
        try {
            (void)list_blocks(kPlatform, dir / name, kArchiveRole);
            ADD_FAILURE() << name << " accepted";
        } catch (const SnapshotError& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "The archive " + (dir / name) + " cannot be used : " + problem);
        }
    }
}

} // namespace
} // namespace arborin::testing
