// Fuzz target for the snapshot reader. The input is written to a scratch file and read as an
// archive: block by block with every name, again through seeks to the blocks found (in reverse,
// some left half read, as the file check jumps), and as a whole by list_blocks. An input of
// odd length is put behind a large block first, so that it is read in pieces. What the reader
// makes of it must match a plain reading of the format: the same blocks from a well-formed
// file, and SnapshotError, the only exception allowed to escape, from any other.

#include "fuzz_support.h"
#include "snapshot/snapshot_reader.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace arborin::fuzzing {
namespace {

const NativePlatform& platform() {
    static const NativePlatform posix;
    return posix;
}

// A block's file names, as a count and a digest: a name may be a megabyte long, and copying
// it for every comparison would cost more than reading it.
struct Names {
    std::size_t count = 0;
    std::size_t digest = 0;

    void add(std::string_view name) {
        ++count;
        digest = (digest * 1099511628211u) ^ std::hash<std::string_view>{}(name);
    }
    bool operator==(const Names&) const = default;
};

struct Block {
    std::string path;
    BlockPosition position;
    Names names;
};

bool operator==(const BlockPosition& a, const BlockPosition& b) {
    return a.offset == b.offset && a.line == b.line;
}

bool operator==(const Block& a, const Block& b) {
    return a.path == b.path && a.position == b.position && a.names == b.names;
}

// A path as the walk writes it: "/" alone, or "/" and names, each followed by "/" but the
// last.
bool is_plain_walk_path(std::string_view line) {
    if (line == "/") {
        return true;
    }
    if (line.empty() || line.front() != '/' || line.back() == '/') {
        return false;
    }
    std::string with_end(line);
    with_end.push_back('/');
    return with_end.find("//") == std::string::npos && with_end.find("/./") == std::string::npos &&
           with_end.find("/../") == std::string::npos;
}

// The format read the plain way, the whole text split at its line feeds: an empty line, an
// absolute path as the walk writes it, bare names; lines end with LF or CR LF, the last one too; no
// NUL and no other CR anywhere. Nothing when the text breaks the format.
std::optional<std::vector<Block>> read_plainly(std::string_view text) {
    if (text.empty() || text.back() != '\n') {
        return std::nullopt;
    }
    enum class Expect { Opening, Path, Names } expect = Expect::Opening;
    std::vector<Block> blocks;
    BlockPosition opening;
    std::uint64_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        std::string_view line = text.substr(at, lf - at);
        const BlockPosition here{at, ++number};
        at = lf + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.find('\0') != std::string_view::npos ||
            line.find('\r') != std::string_view::npos) {
            return std::nullopt;
        }
        switch (expect) {
        case Expect::Opening:
            if (!line.empty()) {
                return std::nullopt;
            }
            opening = here;
            expect = Expect::Path;
            break;
        case Expect::Path:
            if (!is_plain_walk_path(line)) {
                return std::nullopt;
            }
            blocks.push_back({std::string(line), opening, {}});
            expect = Expect::Names;
            break;
        case Expect::Names:
            if (line.empty()) {
                opening = here;
                expect = Expect::Path;
            } else if (line == "." || line == ".." || line.find('/') != std::string_view::npos) {
                return std::nullopt;
            } else {
                blocks.back().names.add(line);
            }
            break;
        }
    }
    if (expect != Expect::Names) {
        return std::nullopt;
    }
    return blocks;
}

Names read_names(SnapshotReader& reader) {
    Names names;
    std::string_view name;
    while (reader.next_name(name)) {
        names.add(name);
    }
    return names;
}

Block read_block(SnapshotReader& reader, bool with_names) {
    Block block{reader.block_path(), reader.block_position(), {}};
    if (with_names) {
        block.names = read_names(reader);
    }
    return block;
}

std::vector<Block> read_all(SnapshotReader& reader) {
    std::vector<Block> blocks;
    while (reader.next_block()) {
        blocks.push_back(read_block(reader, true));
    }
    return blocks;
}

// Goes back to every block through a seek, from the last to the first, leaving every other
// block with its names unread before the next seek; then reads on from the first to the end.
void revisit(SnapshotReader& reader, const std::vector<Block>& blocks) {
    for (std::size_t i = blocks.size(); i-- > 0;) {
        reader.seek(blocks[i].position);
        require(reader.next_block(), "a block found earlier is not there after a seek");
        const bool with_names = i % 2 == 0;
        Block again = read_block(reader, with_names);
        if (!with_names) {
            again.names = blocks[i].names;
        }
        require(again == blocks[i], "a block read again after a seek differs");
    }
    reader.seek(blocks.front().position);
    require(read_all(reader) == blocks, "reading on after seeks gives other blocks");
}

bool paths_repeat(const std::vector<Block>& blocks) {
    std::set<std::string_view> seen;
    for (const auto& block : blocks) {
        if (!seen.insert(block.path).second) {
            return true;
        }
    }
    return false;
}

void check_list_blocks(const std::string& file, const std::optional<std::vector<Block>>& blocks) {
    std::optional<BlockList> listed;
    try {
        listed = list_blocks(platform(), file, kArchiveRole);
    } catch (const SnapshotError&) {
    }
    const bool usable = blocks && !paths_repeat(*blocks);
    require(listed.has_value() == usable, usable ? "list_blocks refuses a well-formed file"
                                                 : "list_blocks accepts a file it must refuse");
    if (!listed) {
        return;
    }
    require(listed->paths.size() == blocks->size() && listed->positions.size() == blocks->size(),
            "list_blocks counts other blocks");
    for (std::size_t i = 0; i < blocks->size(); ++i) {
        require(listed->paths[i] == (*blocks)[i].path &&
                    listed->positions[i] == (*blocks)[i].position,
                "list_blocks gives another block");
    }
}

// Reads a file of this text in every way, and compares each with a plain reading.
void check_reading(const std::string& file, std::string_view text) {
    testing::write_file(file, text);
    const auto expected = read_plainly(text);
    std::optional<SnapshotReader> reader;
    std::optional<std::vector<Block>> found;
    try {
        reader.emplace(platform(), file, kArchiveRole);
        found = read_all(*reader);
    } catch (const SnapshotError&) {
    }
    require(found.has_value() == expected.has_value(),
            found ? "the reader accepts a file that breaks the format"
                  : "the reader refuses a well-formed file");
    if (found) {
        require(*found == *expected, "the reader reads other blocks than the file holds");
        // A well-formed file has at least one block; a SnapshotError from here on escapes.
        revisit(*reader, *found);
    }
    check_list_blocks(file, expected);
}

// The scratch file, and the text of a padded file, kept from run to run.
class Scratch {
  public:
    const std::string& file() const { return file_; }

    // The reader takes a whole small file in its first read and seeks back inside its buffer.
    // Put behind a block of about a megabyte (the size of the reader's first read), with that
    // read ending in its middle, the input is read in pieces that split its lines, and seeks
    // back to the first block go to the file.
    std::string_view behind_padding(std::string_view text) {
        constexpr std::size_t kFirstRead = std::size_t{1} << 20;
        constexpr std::string_view kOpening = "\r\n/padding\r\n";
        const std::size_t before_text = kFirstRead - std::min(text.size() / 2, kFirstRead / 2);
        padded_.clear();
        padded_.append(kOpening).append(before_text - kOpening.size() - 2, 'p').append("\r\n");
        padded_.append(text);
        return padded_;
    }

  private:
    testing::TempDir dir_;
    std::string file_ = dir_ / "X.1";
    std::string padded_;
};

} // namespace
} // namespace arborin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arborin::fuzzing;
    static Scratch scratch;
    const std::string_view text = as_text(data, size);
    // Every file pays the reader's first read of a megabyte; a padded one, half of the inputs,
    // pays that again to be written and read.
    check_reading(scratch.file(), size % 2 == 0 ? text : scratch.behind_padding(text));
    return 0;
}
