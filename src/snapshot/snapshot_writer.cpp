#include "snapshot/snapshot_writer.h"

#include "platform/platform.h"

#include <cerrno>

namespace arborin {

namespace {
constexpr std::size_t kFlushSize = 1 << 18;
std::error_code last_error() {
    return {errno, std::generic_category()};
}
} // namespace

SnapshotWriter::SnapshotWriter(std::string path) : path_(std::move(path)) {
    file_.reset(std::fopen(path_.c_str(), "wb"));
    if (!file_) {
        throw FileServiceError(path_, last_error(), "cannot write");
    }
    buffer_.reserve(kFlushSize + 4096);
}

SnapshotWriter::~SnapshotWriter() = default;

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
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size()) {
        throw FileServiceError(path_, last_error(), "cannot write");
    }
    buffer_.clear();
}

void SnapshotWriter::close() {
    if (!file_) {
        return;
    }
    flush();
    if (std::fclose(file_.release()) != 0) {
        throw FileServiceError(path_, last_error(), "cannot write");
    }
}

} // namespace arborin
