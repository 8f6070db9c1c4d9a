#pragma once

#include "platform/paths.h"
#include "platform/platform.h"
#include "snapshot/name_list.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace arborin {

// What the checks call the two snapshot files in their messages.
inline constexpr std::string_view kArchiveRole = "archive";
inline constexpr std::string_view kJunkRole = "junk file";

// A snapshot file that cannot be read or breaks the format. The message names the file and
// what is wrong with it, ready for an Error box.
class SnapshotError : public std::runtime_error {
  public:
    SnapshotError(std::string_view role, std::string_view path, std::string_view problem);
    // Which snapshot file it is: kArchiveRole or kJunkRole.
    const std::string& role() const { return role_; }

  private:
    std::string role_;
};

// Where a directory block starts: the byte offset and number of its empty line.
struct BlockPosition {
    std::uint64_t offset = 0;
    std::uint64_t line = 1;
};

// Reads a snapshot file block by block in large buffered reads, holding one block's lines at
// most, and checks the format as it goes: an empty line opens every block, a path line (an
// absolute path) follows it, then bare file names. Lines may end with CR LF or LF alone; the
// last line must end with a line break too, since the writer always ends it with one and a
// file without it was cut short. A UTF-8 byte-order mark at the start is passed over; a file
// saved as UTF-16 is refused as such. Every break of the format throws SnapshotError. Where the
// platform's names are Unicode, a line that is not valid UTF-8 was written in the legacy code
// page and is read as the same text in UTF-8.
class SnapshotReader {
  public:
    // Opens the file; throws SnapshotError when it cannot be opened or is not a regular file.
    SnapshotReader(const Platform& platform, std::string path, std::string_view role);
    SnapshotReader(const SnapshotReader&) = delete;
    SnapshotReader& operator=(const SnapshotReader&) = delete;
    ~SnapshotReader();

    // Moves to the next block, passing over what is left of the current one, and reads its
    // path line. False at the end of the file.
    bool next_block();
    const std::string& block_path() const { return block_path_; }
    BlockPosition block_position() const { return block_start_; }

    // The current block's next file name; false once the block has no more. The view stays
    // valid until the next read.
    bool next_name(std::string_view& name);

    // Goes to a block found earlier; next_block() then reads it. A block still in the buffer
    // is not read again.
    void seek(BlockPosition position);

    // Throws SnapshotError for this file.
    [[noreturn]] void fail(std::string_view problem) const;

  private:
    enum class Expect { BlockStart, PathLine, Names, End };
    static constexpr std::size_t kReadSize = std::size_t{1} << 20;
    // Far longer than any path a walk writes (a Windows path of 32,767 characters takes less
    // than 100 KiB): a longer line is no snapshot's, and is refused before it is held whole.
    static constexpr std::size_t kLongestLine = std::size_t{16} << 20;

    bool read_line(std::string_view& line);
    std::size_t first_line_start(std::string_view start, std::size_t lf);
    bool fill();
    void check_characters(std::string_view line) const;
    std::string_view as_utf8(std::string_view line);

    const Platform& platform_;
    std::string path_;
    std::string role_;
    PathStyle style_;
    std::unique_ptr<InputFile> file_;

    std::vector<char> buffer_;
    std::size_t begin_ = 0; // first unread byte in buffer_
    std::size_t end_ = 0;   // one past the last byte read into buffer_
    bool at_eof_ = false;
    std::size_t read_size_ = kReadSize; // how much the next read asks for
    std::uint64_t buffer_offset_ = 0;   // file offset of buffer_[0]
    std::uint64_t line_number_ = 0;     // the last line read
    std::uint64_t line_offset_ = 0;     // where the last line read starts
    std::string converted_;             // the last line read, when it had to be converted

    Expect expect_ = Expect::BlockStart;
    BlockPosition next_start_; // the empty line that opens the next block, once read
    BlockPosition block_start_;
    std::string block_path_;
};

// Reads the rest of the reader's current block into names, which keeps its capacity from
// block to block.
void read_block_names(SnapshotReader& reader, NameList& names);

// The path lines of a whole snapshot in file order, with where each block starts. A
// directory with two blocks breaks the format: a tree holds each directory once, and where
// names ignore case two paths that differ only in case are one directory.
struct BlockList {
    std::vector<std::string> paths;
    std::vector<BlockPosition> positions;

    // The block the reader stands on.
    void add(const SnapshotReader& reader) {
        paths.push_back(reader.block_path());
        positions.push_back(reader.block_position());
    }
};
BlockList list_blocks(const Platform& platform, const std::string& path, std::string_view role);
// Throws the reader's SnapshotError when the whole file's blocks list a directory twice.
void refuse_repeated_directories(const SnapshotReader& reader, const BlockList& blocks,
                                 const NameMatch& names);

} // namespace arborin
