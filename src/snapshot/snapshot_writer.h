#pragma once

#include "platform/platform.h"

#include <memory>
#include <string>
#include <string_view>

namespace arborin {

// Writes a snapshot file: directory blocks of an empty line, the path line and one line
// per file, every line ended by CR LF. Buffered; every failure throws FileServiceError.
// The file appears, complete, only at close(); until then a former file stays as it was.
class SnapshotWriter {
  public:
    explicit SnapshotWriter(std::unique_ptr<Replacement> file);
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Opens a directory block: an empty line, then the path line.
    void begin_block(std::string_view path_line);
    void write_line(std::string_view line);
    // Writes what is buffered and puts the complete file in place. Returns why the file in
    // place could not be made durable, as Replacement::commit() does.
    [[nodiscard]] std::error_code close();

  private:
    void flush();

    std::unique_ptr<Replacement> file_;
    std::string buffer_;
};

// True when a name holds a character that would break a snapshot's lines.
inline bool breaks_line(std::string_view name) {
    // Names almost never hold a control character: one pass without branches, which the
    // compiler can vectorize, rules that out before the two characters are looked for.
    bool control = false;
    for (const char c : name) {
        control |= static_cast<unsigned char>(c) <= '\r';
    }
    return control && name.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace arborin
