#pragma once

#include "platform/file_service_error.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace arborin {

class TrashCan;

// What a directory listing tells about one entry.
enum class EntryKind {
    Directory, // a real directory (never a link)
    File,      // a regular file
    Link,      // a symbolic link, whatever it points to; listed as a file, never descended
    System,    // anything else (sockets, FIFOs, devices): never listed
};

// Whether an entry of this kind counts as existing for file_exists: files and links always,
// directories only when asked for, system entries never.
inline bool counts_as_existing(EntryKind kind, bool directory_option) {
    switch (kind) {
    case EntryKind::Directory:
        return directory_option;
    case EntryKind::File:
    case EntryKind::Link:
        return true;
    case EntryKind::System:
        return false;
    }
    return false;
}

struct DirEntry {
    std::string name;
    EntryKind kind = EntryKind::File;
    bool hidden = false;
};

// Which file or directory an entry is, whatever its path: the file system and its number
// there. Two paths with the same identity name the same directory.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A snapshot file opened for reading: a regular file, never reached through a link.
class InputFile {
  public:
    virtual ~InputFile() = default;
    // Reads up to size bytes; 0 at the end of the file. Throws FileServiceError.
    virtual std::size_t read(char* data, std::size_t size) = 0;
    // Goes to a byte offset found earlier. Throws FileServiceError.
    virtual void seek(std::uint64_t offset) = 0;
};

// The new content of a file, written beside it under a scratch name and put in its place
// in one step only when complete. Until commit() the file it replaces is never opened,
// moved or changed; a replacement dropped before commit() removes its scratch file.
class Replacement {
  public:
    virtual ~Replacement() = default;
    // Throws FileServiceError (a full disk among others).
    virtual void write(std::string_view bytes) = 0;
    // Makes the new content durable and puts it in the file's place. Throws FileServiceError
    // when the file was not replaced. Once the new content stands in the file's place, a
    // failure to make that durable is returned instead (empty when it is durable): the
    // replacement has happened and the caller must not tell it as failed.
    [[nodiscard]] virtual std::error_code commit() = 0;
};

// Takes the entries of a directory one at a time; a name is valid only during its call.
// The number is the entry's number on its file system as the listing tells it (the inode),
// or 0 where the listing tells none: it narrows a search for a known entry, and only an
// identity proves one.
class EntrySink {
  public:
    virtual ~EntrySink() = default;
    virtual void add(std::string_view name, EntryKind kind, bool hidden, std::uint64_t number) = 0;
};

// An open directory, for going down a tree and deleting in it without ever following a
// link: every name is taken relative to the directory itself, whatever its path is now.
// A handle may move from one thread to another, but serves one thread at a time.
class DirectoryHandle {
  public:
    virtual ~DirectoryHandle() = default;

    // A platform may take the identity only when first asked; a handle opened with mount
    // points refused, or by path, knows it already. Throws FileServiceError when it cannot be
    // read.
    virtual FileIdentity identity() const = 0;
    // Every entry, unsorted, handed to a sink as it is read from the platform's own buffer,
    // so that a huge directory costs no string per name. Throws FileServiceError.
    virtual void list_into(EntrySink& sink) const = 0;
    // Every entry, unsorted, as a list. Throws FileServiceError.
    std::vector<DirEntry> list() const {
        struct Collected final : EntrySink {
            std::vector<DirEntry> entries;
            void add(std::string_view name, EntryKind kind, bool hidden, std::uint64_t) override {
                entries.push_back({std::string(name), kind, hidden});
            }
        } collected;
        list_into(collected);
        return std::move(collected.entries);
    }

    // The identity of an entry, itself, not what a link in its place points to: a status call
    // on the entry. Throws FileServiceError when it cannot be taken.
    virtual FileIdentity entry_identity(std::string_view name) const = 0;

    // A subdirectory as it is now. Fails with too_many_symbolic_link_levels when the name is
    // a link, not_a_directory when it is something else, and, unless mount points are
    // entered, cross_device_link when it is a mount point (another file system, or another
    // part of this one mounted there).
    struct Opened {
        std::unique_ptr<DirectoryHandle> handle;
        std::error_code error;
    };
    enum class MountPoints { Refused, Entered };
    virtual Opened open_subdirectory(std::string_view name,
                                     MountPoints mount_points = MountPoints::Refused) const = 0;

    // Removes a file or a link (the link itself), clearing a read-only mark first where the
    // platform has one.
    virtual std::error_code remove_file(std::string_view name) const = 0;
    // Removes an empty subdirectory; a link in its place is not removed.
    virtual std::error_code remove_subdirectory(std::string_view name) const = 0;

    // Moves an entry, whatever it is (a link as a link, a directory with everything in it),
    // into another open directory of the same platform in one rename, never replacing an
    // entry there: file_exists when new_name is taken, cross_device_link when the two lie on
    // different file systems. Where the platform cannot, operation_not_supported.
    virtual std::error_code move_entry(std::string_view name, const DirectoryHandle& to,
                                       std::string_view new_name) const {
        (void)name, (void)to, (void)new_name;
        return std::make_error_code(std::errc::operation_not_supported);
    }
};

// Held while a command works with the data directory; released when destroyed.
class DirectoryLock {
  public:
    virtual ~DirectoryLock() = default;
};

// The names of the program's own scratch files in its data directory: never a snapshot's
// entry, never an archive.
inline constexpr std::string_view kLockFileName = "arborin.lock";

// A replacement is written under ".arborin-new-<process>-<16 hex digits>.tmp". An archive's
// name always ends in "." and digits, so never so; and only a name of this whole form is taken
// for a scratch file, so a user's ".arborin-new-notes" or the archive of a tree named
// ".arborin-new-backup" is never removed as one.
inline constexpr std::string_view kReplacementPrefix = ".arborin-new-";
inline constexpr std::string_view kReplacementSuffix = ".tmp";
inline constexpr std::size_t kReplacementRandomDigits = 16;
inline constexpr std::size_t kReplacementMaxProcessDigits = 10; // a 32-bit process number

inline std::string scratch_file_name(std::uint32_t process, std::uint64_t random) {
    std::string name(kReplacementPrefix);
    name += std::to_string(process);
    name += '-';
    constexpr std::string_view hex = "0123456789abcdef";
    for (std::size_t digit = kReplacementRandomDigits; digit-- > 0;) {
        name += hex[(random >> (4 * digit)) & 0xF];
    }
    name += kReplacementSuffix;
    return name;
}

// True for exactly the names scratch_file_name gives.
inline bool is_scratch_file_name(std::string_view name) {
    if (!name.starts_with(kReplacementPrefix) || !name.ends_with(kReplacementSuffix)) {
        return false;
    }
    name.remove_prefix(kReplacementPrefix.size());
    name.remove_suffix(kReplacementSuffix.size());
    const auto dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > kReplacementMaxProcessDigits ||
        name.size() - dash - 1 != kReplacementRandomDigits) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool decimal = c >= '0' && c <= '9';
        const bool fits = i < dash ? decimal : i == dash || decimal || (c >= 'a' && c <= 'f');
        if (!fits) {
            return false;
        }
    }
    return true;
}

// How a platform spells and compares paths and names.
struct PathStyle {
    char separator = '/';
    bool drive_roots = false;       // roots like C:\ and no root "/"
    bool names_ignore_case = false; // "a.txt" and "A.TXT" name the same entry
    // Names are Unicode, stored as UTF-8: archive text that is not valid UTF-8 was written in
    // the legacy code page. Elsewhere names are plain bytes and stored as they are.
    bool names_are_unicode = false;
};

// How copying one file ended. Only regular files are read or written: a link on either side
// is never read or written through, and any other entry that is not a regular file is neither
// read nor replaced.
struct CopyResult {
    enum class Refusal {
        None,
        SourceIsLink,
        SourceIsNotAFile,
        DestinationIsLink,
        DestinationIsNotAFile,
    };
    Refusal refusal = Refusal::None;
    std::error_code error; // why a copy that was not refused failed
    // Why a copy that stands in place could not be confirmed durable, as Replacement::commit()
    // tells it.
    std::error_code unconfirmed{};
    bool copied() const { return refusal == Refusal::None && !error; }
};

// How a replaced file is committed. A file the user keeps reaches the disk before it takes the
// former one's place, so that a crash leaves the one or the other whole. A scratch file, which
// the command that writes it reads back and the next command writes anew, need not wait for
// the disk.
enum class Durability { Lasting, Scratch };

// The operating-system layer: the only code that includes OS headers.
// One implementation per platform; the engine sees only this interface.
class Platform {
  public:
    virtual ~Platform() = default;

    // Path separator ("/" here, "\" on Windows).
    virtual char separator() const = 0;
    // How paths are spelled: the separator, what a root looks like, the case of names.
    virtual PathStyle path_style() const = 0;
    // The key two names (or paths) share exactly when the file system takes them for the same
    // entry: the name itself where case matters.
    virtual std::string name_key(std::string_view name) const = 0;
    // Archive text that is not valid UTF-8 was written in the system's legacy code page: the
    // same text in UTF-8. Where names are plain bytes, the text as it is.
    virtual std::string legacy_text_to_utf8(std::string_view text) const = 0;

    // The process's working directory as a full path.
    virtual std::string current_directory() const = 0;
    // Where the lists start: the working directory unless the program was told another.
    virtual std::string list_start_directory() const { return current_directory(); }
    // The system directory whose ini files the system commands keep; nullopt when unknown.
    virtual std::optional<std::string> windows_directory() const = 0;
    // The fixed data directory used when the legacy marker file stands in the working directory.
    virtual std::string fixed_data_directory() const = 0;
    // The roots of the drives the system has now, in the order of their letters ("C:\\", "D:\\");
    // empty where one root holds every directory.
    virtual std::vector<std::string> drive_roots() const { return {}; }

    // Whether the path names an entry that is neither hidden nor a system file: plain, files
    // only; with the directory option, directories too. An empty path names nothing. The error
    // tells why the test could not be made at all (a disk that fails, a directory on the path
    // that cannot be searched); an entry or a directory on its path that is simply absent is
    // no error.
    struct Existence {
        bool exists = false;
        std::error_code error;
    };
    virtual Existence test_existence(std::string_view path, bool directory_option) const = 0;
    // The same test where a failure counts as absence.
    bool file_exists(std::string_view path, bool directory_option = false) const {
        return test_existence(path, directory_option).exists;
    }

    // Opens a directory; a link in its place is not followed. Throws FileServiceError.
    virtual std::unique_ptr<DirectoryHandle> open_directory(const std::string& path) const = 0;
    // What the entry itself is (no link followed); nullopt when it does not exist.
    virtual std::optional<EntryKind> entry_kind(const std::string& path) const = 0;

    // Opens a snapshot file for reading without blocking and without following a link.
    // Throws FileServiceError, also when it is not a regular file.
    virtual std::unique_ptr<InputFile> open_snapshot(const std::string& path) const = 0;
    // Starts replacing a file (or creating it). Throws FileServiceError when the scratch
    // file cannot be created or something other than a regular file stands in the way.
    virtual std::unique_ptr<Replacement> replace_file(const std::string& path,
                                                      Durability durability) const = 0;
    // Removes scratch files that a replacement killed before it ended left in a directory.
    virtual void remove_stale_replacements(const std::string& directory) const = 0;

    // Takes the lock of a data directory without waiting: nullptr when another process
    // (or another command) holds it. Throws FileServiceError when it cannot be taken at all.
    virtual std::unique_ptr<DirectoryLock> lock_directory(const std::string& directory) const = 0;

    // The trash that takes deleted entries of a directory's file system (the directory as a
    // full path); one that can take none where the system has no trash known here. Making it
    // creates nothing: a trash directory is made when the first entry goes into it.
    virtual std::unique_ptr<TrashCan> open_trash(const std::string& directory) const = 0;

    // The remaining services report failure through the error code they return.
    virtual std::error_code create_directory(const std::string& path) const = 0;
    // Copies a regular file over another one or into a new one, as a replacement that lasts:
    // the destination is the former file or the whole copy, never a part of it. A replaced file
    // keeps its permissions (and, where allowed, its owner); a new one takes the source's.
    virtual CopyResult copy_file(const std::string& from, const std::string& to) const = 0;
    // True when both paths name the same existing file.
    virtual bool same_file(const std::string& a, const std::string& b) const = 0;

    // How often the calling thread has so far had to wait for the system (for the disk,
    // mostly); nullopt where the system does not count it.
    virtual std::optional<std::uint64_t> thread_waits() const { return std::nullopt; }
};

} // namespace arborin
