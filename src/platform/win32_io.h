#pragma once

// Small helpers that the Win32 platform's files share: handles, errors, and the strict
// conversion between the UTF-8 inside the program and the UTF-16 of the system. Only
// src/platform includes this.

#include "platform/platform.h"
#include "platform/windows_headers.h"

#include <string>
#include <string_view>
#include <system_error>

namespace arborin::win32 {

// The calling thread's last Windows error as an error code of the system's category.
inline std::error_code last_error() {
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

inline std::error_code windows_error(DWORD code) {
    return {static_cast<int>(code), std::system_category()};
}

// A kernel handle closed when it goes out of scope. Both spellings of "no handle" that the
// API uses (null and INVALID_HANDLE_VALUE) count as none.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    void reset(HANDLE handle = nullptr) {
        if (*this) {
            ::CloseHandle(handle_);
        }
        handle_ = handle;
    }

  private:
    HANDLE handle_ = nullptr;
};

// UTF-8 as UTF-16, refusing bytes that are not valid UTF-8: a name is never guessed at.
// Throws FileServiceError naming the path the text belongs to.
std::wstring to_utf16(std::string_view text, std::string_view path);
// UTF-16 from the system as UTF-8. A name that is not valid UTF-16 (a lone surrogate, which
// Windows file names may hold) cannot be written in UTF-8 without changing it: it is an error
// naming the directory it was found in, never a garbled name. Throws FileServiceError.
std::string to_utf8(std::wstring_view text, std::string_view where);
// The same into out, which keeps its capacity from name to name.
void to_utf8(std::wstring_view text, std::string_view where, std::string& out);

// The full path in the form that passes the 260-character limit: normalised by the system
// first (no "/", ".", ".." parts), then prefixed with \\?\ (or \\?\UNC\ for a share).
// Throws FileServiceError.
std::wstring long_path(std::string_view path);

// The directory part of a path ("C:\" for an entry of a root, "." for a bare name).
inline std::string directory_of(const std::string& path) {
    const auto at = path.find_last_of("\\/");
    if (at == std::string::npos) {
        return ".";
    }
    if (at == 2 && path.size() > 1 && path[1] == ':') {
        return path.substr(0, 3);
    }
    return path.substr(0, at);
}

// What the attributes of an entry make it. A reparse point (a symbolic link, a junction, a
// mount point) is a link whatever it points to; a file with the system mark is a system
// entry.
inline EntryKind kind_of_attributes(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryKind::Link;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EntryKind::Directory;
    }
    return (attributes & FILE_ATTRIBUTE_SYSTEM) != 0 ? EntryKind::System : EntryKind::File;
}

// A listing leaves out what the hidden mark hides, and a directory with the system mark
// (a file with it is a system entry already).
inline bool hidden_by_attributes(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0 ||
           ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (attributes & FILE_ATTRIBUTE_SYSTEM) != 0);
}

// Volume serial and file index: what tells two paths to the same file apart from others.
inline FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

} // namespace arborin::win32
