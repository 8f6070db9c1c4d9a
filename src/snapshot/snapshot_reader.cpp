#include "snapshot/snapshot_reader.h"

#include "platform/utf8.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace arborin {

namespace {

// After a jump to a block elsewhere, reads start small and grow: a block is mostly short,
// and the next jump may come soon.
constexpr std::size_t kReadSizeAfterSeek = std::size_t{1} << 12;
constexpr std::size_t kFirstBufferSize = std::size_t{1} << 14;
constexpr std::size_t kQuoteLimit = 80;

std::string quoted(std::string_view line) {
    if (line.size() > kQuoteLimit) {
        return "\"" + std::string(line.substr(0, kQuoteLimit)) + "...\"";
    }
    return "\"" + std::string(line) + "\"";
}

std::string line_text(std::uint64_t number) {
    return "line " + std::to_string(number);
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Problem = "saved as UTF-16: save it as UTF-8 or ANSI";

// A file saved as UTF-16 starts with its byte-order mark, or, without one, has a NUL beside
// its first line feed: before it in big-endian order, after it in little-endian. start is what
// was read of the file; lf, where its first line feed is in it, if anywhere.
bool looks_like_utf16(std::string_view start, std::size_t lf) {
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        return true;
    }
    return lf != std::string_view::npos &&
           ((lf > 0 && start[lf - 1] == '\0') || (lf + 1 < start.size() && start[lf + 1] == '\0'));
}

} // namespace

SnapshotError::SnapshotError(std::string_view role, std::string_view path, std::string_view problem)
    : std::runtime_error("The " + std::string(role) + " " + std::string(path) +
                         " cannot be used : " + std::string(problem)),
      role_(role) {}

SnapshotReader::SnapshotReader(const Platform& platform, std::string path, std::string_view role)
    : platform_(platform), path_(std::move(path)), role_(role), style_(platform.path_style()) {
    try {
        file_ = platform.open_snapshot(path_);
    } catch (const FileServiceError& failure) {
        fail(failure.code() ? "it cannot be opened (" + failure.code().message() + ")"
                            : std::string(failure.what()));
    }
    // A small file never needs the full buffer: it starts small and grows as the file goes on.
    buffer_.resize(kFirstBufferSize);
}

SnapshotReader::~SnapshotReader() = default;

void SnapshotReader::fail(std::string_view problem) const {
    throw SnapshotError(role_, path_, problem);
}

// Keeps the unread tail at the front of the buffer and reads more behind it; a line longer
// than the buffer makes the buffer grow. False at the end of the file.
bool SnapshotReader::fill() {
    if (at_eof_) {
        return false;
    }
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        buffer_offset_ += begin_;
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) {
        buffer_.resize(buffer_.size() * 2);
    }
    const std::size_t wanted = std::min(buffer_.size() - end_, read_size_);
    std::size_t got = 0;
    try {
        // A short read is not the end of the file; only a read that gives nothing is.
        while (got < wanted) {
            const std::size_t more = file_->read(buffer_.data() + end_ + got, wanted - got);
            if (more == 0) {
                at_eof_ = true;
                break;
            }
            got += more;
        }
    } catch (const FileServiceError& failure) {
        fail("reading it failed (" + failure.code().message() + ")");
    }
    end_ += got;
    read_size_ = std::min(read_size_ * 2, kReadSize);
    if (end_ == buffer_.size() && buffer_.size() < kReadSize) {
        buffer_.resize(buffer_.size() * 2);
    }
    return got > 0;
}

void SnapshotReader::check_characters(std::string_view line) const {
    if (line.find('\0') != std::string_view::npos) {
        fail(line_text(line_number_) + " holds a NUL byte");
    }
    if (line.find('\r') != std::string_view::npos) {
        fail(line_text(line_number_) + " holds a carriage return that does not end it");
    }
}

// Where names are Unicode, text that is not UTF-8 was written in the legacy code page; where
// they are bytes, every line is taken as it is.
std::string_view SnapshotReader::as_utf8(std::string_view line) {
    if (!style_.names_are_unicode || is_valid_utf8(line)) {
        return line;
    }
    converted_ = platform_.legacy_text_to_utf8(line);
    return converted_;
}

// Where the first line's text starts in the bytes read from the start of the file: after the
// byte-order mark that editors may put before UTF-8 text. A file saved as UTF-16 is refused
// here, before its NUL bytes would be told as a fault of the line. lf is where the first line
// feed is in start, if anywhere.
std::size_t SnapshotReader::first_line_start(std::string_view start, std::size_t lf) {
    if (looks_like_utf16(start, lf)) {
        fail(kUtf16Problem);
    }
    if (!start.starts_with(kUtf8Mark)) {
        return 0;
    }
    line_offset_ += kUtf8Mark.size();
    return kUtf8Mark.size();
}

// The next line without its line break. False at the end of the file.
bool SnapshotReader::read_line(std::string_view& line) {
    // What was searched before a refill is not searched again: a long line costs its length.
    std::size_t searched = 0;
    for (;;) {
        const char* const start = buffer_.data() + begin_;
        const auto* const lf =
            static_cast<const char*>(std::memchr(start + searched, '\n', end_ - begin_ - searched));
        if (lf != nullptr) {
            const auto length = static_cast<std::size_t>(lf - start);
            line_offset_ = buffer_offset_ + begin_;
            ++line_number_;
            begin_ += length + 1;
            line = {start, length};
            if (line_offset_ == 0) {
                line.remove_prefix(first_line_start({buffer_.data(), end_}, length));
            }
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            check_characters(line);
            line = as_utf8(line);
            return true;
        }
        searched = end_ - begin_;
        if (searched > kLongestLine) {
            fail(line_text(line_number_ + 1) + " is longer than " +
                 std::to_string(kLongestLine >> 20) +
                 " MiB without a line break: no path or name is that long");
        }
        if (!fill()) {
            if (begin_ == end_) {
                return false;
            }
            if (buffer_offset_ + begin_ == 0) {
                (void)first_line_start({buffer_.data(), end_}, std::string_view::npos);
            }
            fail(line_text(line_number_ + 1) +
                 " does not end with a line break: the file was cut short");
        }
    }
}

bool SnapshotReader::next_block() {
    std::string_view line;
    if (expect_ == Expect::Names) {
        while (next_name(line)) {
        }
    }
    if (expect_ == Expect::End) {
        return false;
    }
    if (expect_ == Expect::BlockStart) {
        if (!read_line(line)) {
            fail(line_number_ == 0
                     ? "it is empty"
                     : "it ends where a directory block is due at " + line_text(line_number_ + 1));
        }
        if (!line.empty()) {
            fail(line_text(line_number_) +
                 " should be the empty line that opens a directory block");
        }
        next_start_ = {line_offset_, line_number_};
    }
    block_start_ = next_start_;
    if (!read_line(line)) {
        fail("it ends right after the empty " + line_text(line_number_) +
             ", where a directory path is due: the last block was cut short");
    }
    if (line.empty()) {
        fail(line_text(line_number_) + " is empty where a directory path is due");
    }
    if (!is_absolute_path(line, style_)) {
        fail(line_text(line_number_) + ", " + quoted(line) + ", is not an absolute directory path");
    }
    if (!is_walk_path(line, style_)) {
        fail(line_text(line_number_) + ", " + quoted(line) +
             ", is not a directory path as a walk writes it (a separator at its end, an empty "
             "part, or a \".\" or \"..\" part)");
    }
    block_path_.assign(line);
    expect_ = Expect::Names;
    return true;
}

bool SnapshotReader::next_name(std::string_view& name) {
    if (expect_ != Expect::Names) {
        return false;
    }
    std::string_view line;
    if (!read_line(line)) {
        expect_ = Expect::End;
        return false;
    }
    if (line.empty()) {
        next_start_ = {line_offset_, line_number_};
        expect_ = Expect::PathLine;
        return false;
    }
    if (!is_bare_name(line, style_)) {
        fail(line_text(line_number_) + ", " + quoted(line) + ", is not a bare file name");
    }
    name = line;
    return true;
}

void SnapshotReader::seek(BlockPosition position) {
    line_number_ = position.line - 1;
    expect_ = Expect::BlockStart;
    if (position.offset >= buffer_offset_ && position.offset <= buffer_offset_ + end_) {
        begin_ = static_cast<std::size_t>(position.offset - buffer_offset_);
        return;
    }
    try {
        file_->seek(position.offset);
    } catch (const FileServiceError&) {
        fail("it cannot be read again at " + line_text(position.line));
    }
    begin_ = 0;
    end_ = 0;
    at_eof_ = false;
    buffer_offset_ = position.offset;
    read_size_ = kReadSizeAfterSeek;
}

void read_block_names(SnapshotReader& reader, NameList& names) {
    names.clear();
    std::string_view name;
    while (reader.next_name(name)) {
        names.push_back(name);
    }
}

BlockList list_blocks(const Platform& platform, const std::string& path, std::string_view role) {
    SnapshotReader reader(platform, path, role);
    BlockList blocks;
    while (reader.next_block()) {
        blocks.add(reader);
    }
    refuse_repeated_directories(reader, blocks, name_match(platform));
    return blocks;
}

void refuse_repeated_directories(const SnapshotReader& reader, const BlockList& blocks,
                                 const NameMatch& names) {
    // Where names ignore case, two spellings of one directory repeat it too.
    if (const auto repeat = find_repeat(blocks.paths, names)) {
        reader.fail(line_text(blocks.positions[repeat->later].line + 1) +
                    " repeats the directory " + quoted(blocks.paths[repeat->later]) + " of " +
                    line_text(blocks.positions[repeat->earlier].line + 1));
    }
}

} // namespace arborin
