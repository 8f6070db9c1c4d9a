#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace arborin {

// Writes a snapshot file: directory blocks of an empty line, the path line and one line
// per file, every line ended by CR LF. Buffered; every failure throws FileServiceError.
class SnapshotWriter {
  public:
    // Creates the file or empties it.
    explicit SnapshotWriter(std::string path);
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Opens a directory block: an empty line, then the path line.
    void begin_block(std::string_view path_line);
    void write_line(std::string_view line);
    // Flushes and closes, throwing when the data did not reach the file.
    void close();

  private:
    void flush();

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::string path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string buffer_;
};

// True when a name holds a character that would break a snapshot's lines.
inline bool breaks_line(std::string_view name) {
    return name.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace arborin
