/*
 * Collects lines, each ended by CR LF, in one string and passes it to the replacement file once it
 * holds 256 KiB, and again at close() before the commit.
 */
#include "snapshot/snapshot_writer.h"

namespace arborin {

namespace {
constexpr std::size_t kFlushSize = 1 << 18;
} // namespace

SnapshotWriter::SnapshotWriter(std::unique_ptr<Replacement> file) : file_(std::move(file)) {
    // The room past the flush size lets the line that crosses it usually fit without a
    // reallocation.
    buffer_.reserve(kFlushSize + 4096);
}

void SnapshotWriter::write_line(std::string_view line) {
    buffer_.append(line).append("\r\n");
    if (buffer_.size() >= kFlushSize) {
        flush();
    }
}

void SnapshotWriter::begin_block(std::string_view path_line) {
    write_line({});
    write_line(path_line);
}

void SnapshotWriter::flush() {
    file_->write(buffer_);
    buffer_.clear();
}

std::error_code SnapshotWriter::close() {
    flush();
    return file_->commit();
}

} // namespace arborin
