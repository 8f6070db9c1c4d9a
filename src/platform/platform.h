#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace arborin {

// What a directory listing tells about one entry.
enum class EntryKind {
    Directory, // a real directory (never a link)
    File,      // a regular file
    Link,      // a symbolic link, whatever it points to; listed as a file, never descended
    System,    // anything else (sockets, FIFOs, devices): never listed
};

struct DirEntry {
    std::string name;
    EntryKind kind = EntryKind::File;
    bool hidden = false;
};

// A failure of a file service, with the path it concerns and the system's reason.
class FileServiceError : public std::runtime_error {
  public:
    FileServiceError(std::string path, std::error_code code, std::string_view action);
    FileServiceError(std::string path, std::string reason);

    const std::string& path() const { return path_; }
    std::error_code code() const { return code_; }

  private:
    std::string path_;
    std::error_code code_;
};

// The operating-system layer: the only code that includes OS headers.
// One implementation per platform; the engine sees only this interface.
class Platform {
  public:
    virtual ~Platform() = default;

    // Path separator and what a root looks like ("/" here, "C:\" on Windows).
    virtual char separator() const = 0;
    virtual bool is_root(std::string_view path) const = 0;

    // The process's working directory as a full path.
    virtual std::string current_directory() const = 0;
    // The system directory whose ini files the system commands keep; nullopt when unknown.
    virtual std::optional<std::string> windows_directory() const = 0;
    // The fixed data directory used when the legacy marker file stands in the working directory.
    virtual std::string fixed_data_directory() const = 0;

    // True when the path names an entry that is neither hidden nor a system file:
    // plain, files only; with the directory option, directories too. An empty path names nothing.
    virtual bool file_exists(std::string_view path, bool directory_option = false) const = 0;

    // Every entry of a directory, unsorted. Throws FileServiceError.
    virtual std::vector<DirEntry> list_directory(const std::string& path) const = 0;
    // What the entry itself is (no link followed); nullopt when it does not exist.
    virtual std::optional<EntryKind> entry_kind(const std::string& path) const = 0;

    // The remaining services report failure through the error code they return.
    virtual std::error_code create_directory(const std::string& path) const = 0;
    virtual std::error_code remove_directory(const std::string& path) const = 0;
    // Removes a file or a link (the link itself, never its target).
    virtual std::error_code delete_file(const std::string& path) const = 0;
    // Makes a file writable by its owner; a link is left alone.
    virtual std::error_code set_attributes_normal(const std::string& path) const = 0;
    // Copies a file, replacing the destination when it exists.
    virtual std::error_code copy_file(const std::string& from, const std::string& to) const = 0;
    virtual std::error_code rename_file(const std::string& from, const std::string& to) const = 0;
    // A name beside the given file that directory listings never show (a hidden sibling).
    virtual std::string hidden_sibling(const std::string& path) const = 0;
};

} // namespace arborin
