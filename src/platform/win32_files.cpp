/*
 * Windows file services on raw handles: reading a snapshot file, replacing a file through a
 * scratch file in its own directory, copying a regular file through such a replacement, removing
 * leftover scratch files and taking a directory's lock. A Win32Replacement creates its exclusive
 * scratch file when constructed, takes bytes through write and moves them over the target only in
 * commit; when commit is not reached, its destructor deletes the scratch file. Snapshot, copy
 * source and lock file are opened with FILE_FLAG_OPEN_REPARSE_POINT, so a link is examined as
 * itself and refused, not followed.
 */
#include "platform/win32_files.h"

#include "platform/copy_through.h"
#include "platform/paths.h"
#include "platform/scratch_files.h"
#include "platform/win32_directory.h"
#include "platform/win32_io.h"

#include <vector>

namespace arborin::win32 {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Win32InputFile final : public InputFile {
  public:
    Win32InputFile(Handle handle, std::string path)
        : handle_(std::move(handle)), path_(std::move(path)) {}

    std::size_t read(char* data, std::size_t size) override {
        // One call reads at most what a DWORD counts.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
        DWORD got = 0;
        if (!::ReadFile(handle_.get(), data, wanted, &got, nullptr)) {
            throw FileServiceError(path_, last_error(), "cannot read");
        }
        // Fewer bytes than asked may come back; zero means the end of the file.
        return got;
    }

    void seek(std::uint64_t offset) override {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(offset);
        if (!::SetFilePointerEx(handle_.get(), to, nullptr, FILE_BEGIN)) {
            throw FileServiceError(path_, last_error(), "cannot read");
        }
    }

  private:
    Handle handle_;
    std::string path_;
};

// The attributes of the entry itself (a reparse point is not followed); nullopt when it does
// not exist. Throws FileServiceError when it cannot be examined.
std::optional<DWORD> attributes_of(const std::wstring& path, const std::string& name) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return attributes;
    }
    // A missing file and a missing parent directory both mean nothing is there; any other failure,
    // such as access denied, is thrown.
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        return std::nullopt;
    }
    throw FileServiceError(name, windows_error(code), "cannot examine");
}

// The name carries this process's id and random bits; create_scratch tries another when it
// clashes.
std::string scratch_path(const std::string& directory) {
    return join_path(directory, random_scratch_file_name(::GetCurrentProcessId()), '\\');
}

// The marks a replacement keeps from the file it replaces. Read-only is set again only once
// the new content is in place, since it would refuse the replacing move.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class Win32Replacement final : public Replacement {
  public:
    // A replaced file keeps its marks; a new one takes new_file_marks.
    Win32Replacement(std::string target, Durability durability, DWORD new_file_marks = 0)
        : target_(std::move(target)), wide_target_(long_path(target_)), durability_(durability) {
        // Read before anything is created, so the marks describe the file as it stood; nullopt
        // means the target is new.
        former_attributes_ = attributes_of(wide_target_, target_);
        if (former_attributes_ && (*former_attributes_ & (FILE_ATTRIBUTE_DIRECTORY |
                                                          FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
            throw FileServiceError(target_,
                                   target_ + " is not a regular file, so it is never replaced");
        }
        // For example a replaced file with HIDDEN, READONLY and ARCHIVE keeps all three in marks_;
        // the scratch file is created with HIDDEN and ARCHIVE only, and READONLY is added after
        // the move.
        marks_ = (former_attributes_ ? *former_attributes_ : new_file_marks) &
                 (kKeptAttributes | FILE_ATTRIBUTE_READONLY);
        create_scratch();
    }

    ~Win32Replacement() override {
        if (!committed_) {
            // Closed first: the scratch file was opened with no sharing, so deleting it while the
            // handle is open would fail.
            handle_.reset();
            ::DeleteFileW(wide_scratch_.c_str());
        }
    }

    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            // Chunks of at most 1 << 30 bytes; a short write leaves the rest in bytes for the next
            // round.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
            DWORD put = 0;
            if (!::WriteFile(handle_.get(), bytes.data(), chunk, &put, nullptr)) {
                throw FileServiceError(target_, last_error(), "cannot write");
            }
            bytes.remove_prefix(put);
        }
    }

    std::error_code commit() override {
        const bool lasting = durability_ == Durability::Lasting;
        // Only a Lasting replacement flushes the scratch file's data before the move.
        if (lasting && !::FlushFileBuffers(handle_.get())) {
            throw FileServiceError(target_, last_error(), "cannot write");
        }
        // Closed before the move: with no sharing, the scratch file could not be renamed while
        // open.
        handle_.reset();
        const bool read_only =
            former_attributes_ && (*former_attributes_ & FILE_ATTRIBUTE_READONLY) != 0;
        // A read-only file refuses to be replaced: its mark is lifted for the move and set on
        // the new file after it, or set back on the former one when the move fails.
        if (read_only &&
            !::SetFileAttributesW(wide_target_.c_str(),
                                  *former_attributes_ & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
            throw FileServiceError(target_, last_error(), "cannot replace");
        }
        const DWORD move_flags =
            MOVEFILE_REPLACE_EXISTING | (lasting ? MOVEFILE_WRITE_THROUGH : DWORD{0});
        if (!::MoveFileExW(wide_scratch_.c_str(), wide_target_.c_str(), move_flags)) {
            const auto error = last_error();
            if (read_only) {
                ::SetFileAttributesW(wide_target_.c_str(), *former_attributes_);
            }
            throw FileServiceError(target_, error, "cannot replace");
        }
        // Set before the read-only step: once the move succeeded the scratch name is gone, so the
        // destructor must not try to delete it, even if marking read-only then throws.
        committed_ = true;
        // marks_ holds read-only only when the former file or new_file_marks had it; setting
        // marks_ also rewrites the other kept marks, which the scratch file already carries.
        if ((marks_ & FILE_ATTRIBUTE_READONLY) != 0 &&
            !::SetFileAttributesW(wide_target_.c_str(), marks_)) {
            throw FileServiceError(target_, last_error(), "cannot mark read-only");
        }
        // Written through, the move is durable once it returns.
        return {};
    }

  private:
    void create_scratch() {
        const std::string directory = directory_of(target_);
        const DWORD attributes = marks_ & kKeptAttributes;
        DWORD code = ERROR_SUCCESS;
        // Up to 100 names are tried; only a clash, ERROR_FILE_EXISTS, moves on to another name,
        // and any other failure stops at once.
        for (int attempt = 0; attempt < 100; ++attempt) {
            scratch_ = scratch_path(directory);
            wide_scratch_ = long_path(scratch_);
            // CREATE_NEW never opens an existing file, and share mode 0 keeps others out until the
            // handle closes.
            handle_.reset(
                ::CreateFileW(wide_scratch_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes, nullptr));
            code = ::GetLastError();
            if (handle_ || code != ERROR_FILE_EXISTS) {
                break;
            }
        }
        if (!handle_) {
            throw FileServiceError(directory, windows_error(code), "cannot create a new file in");
        }
    }

    std::string target_;
    std::wstring wide_target_;
    Durability durability_;
    std::optional<DWORD> former_attributes_;
    DWORD marks_ = 0; // the new file's; read-only is set only once it is in place
    std::string scratch_;
    std::wstring wide_scratch_;
    Handle handle_;
    bool committed_ = false;
};

class Win32Lock final : public DirectoryLock {
  public:
    explicit Win32Lock(Handle handle) : handle_(std::move(handle)) {}

  private:
    Handle handle_; // closing it releases the lock
};

} // namespace

std::unique_ptr<InputFile> open_snapshot_file(const std::string& path) {
    const std::wstring wide = long_path(path);
    // Opened on the entry itself with every sharing; the checks below refuse a link, a directory,
    // and any handle that is not on a disk, such as a pipe or a device.
    Handle handle(::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle) {
        const auto error = last_error();
        // A directory does not open as a file at all; say what it is rather than "denied".
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throw FileServiceError(path, "it is not a regular file");
        }
        throw FileServiceError(path, error, "cannot open");
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.get(), &info)) {
        throw FileServiceError(path, last_error(), "cannot open");
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        throw FileServiceError(path, "it is a link (a reparse point), not a regular file");
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        ::GetFileType(handle.get()) != FILE_TYPE_DISK) {
        throw FileServiceError(path, "it is not a regular file");
    }
    return std::make_unique<Win32InputFile>(std::move(handle), path);
}

namespace {

// A copy's source opened for reading, or why it is not read: a link is never read through, and
// only a regular file on a disk is read at all.
struct OpenedSource {
    Handle handle;
    DWORD attributes = 0;
    CopyResult refused;
};

OpenedSource open_copy_source(const std::string& path) {
    using Refusal = CopyResult::Refusal;
    OpenedSource source;
    const std::wstring wide = long_path(path);
    source.handle.reset(::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN,
                                      nullptr));
    if (!source.handle) {
        const auto error = last_error();
        // A directory does not open as a file at all; say what it is rather than "denied".
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        // A failed open of a directory gives SourceIsNotAFile; any other failed open gives its
        // system error with no refusal.
        source.refused =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                ? CopyResult{Refusal::SourceIsNotAFile, {}}
                : CopyResult{{}, error};
        return source;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(source.handle.get(), &info)) {
        source.refused = {{}, last_error()};
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        source.refused = {Refusal::SourceIsLink, {}};
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
               ::GetFileType(source.handle.get()) != FILE_TYPE_DISK) {
        source.refused = {Refusal::SourceIsNotAFile, {}};
    }
    // Kept even when refused; copy_regular_file hands them to Win32Replacement as new_file_marks,
    // so a copy made where nothing stood takes the source's hidden, system, archive,
    // not-content-indexed and read-only marks.
    source.attributes = info.dwFileAttributes;
    return source;
}

// What stands at a copy's destination, when it is not a regular file or nothing.
std::optional<CopyResult> refused_destination(const std::string& path) {
    // A missing destination or a plain file is accepted; the replacement examines it again and
    // keeps its marks.
    const auto attributes = attributes_of(long_path(path), path);
    if (!attributes) {
        return std::nullopt;
    }
    if ((*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return CopyResult{CopyResult::Refusal::DestinationIsLink, {}};
    }
    if ((*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return CopyResult{CopyResult::Refusal::DestinationIsNotAFile, {}};
    }
    return std::nullopt;
}

void copy_content(HANDLE from, const std::string& from_path, Replacement& to) {
    // Reads 64 KiB at a time; zero bytes read means the end of the source.
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            throw FileServiceError(from_path, last_error(), "cannot read");
        }
        if (got == 0) {
            return;
        }
        to.write(std::string_view(buffer.data(), got));
    }
}

} // namespace

CopyResult copy_regular_file(const std::string& from, const std::string& to) {
    // Both paths are converted first, so a name with no Windows form is reported as an error
    // before anything is opened.
    try {
        (void)long_path(from);
        (void)long_path(to);
    } catch (const FileServiceError& failure) {
        // Without a system error, a name that cannot be a Windows name.
        return {{},
                failure.code() ? failure.code()
                               : std::make_error_code(std::errc::illegal_byte_sequence)};
    }
    // A FileServiceError without a system code, such as the one Win32Replacement throws for a
    // directory or link at the destination, is reported as DestinationIsNotAFile.
    try {
        const OpenedSource source = open_copy_source(from);
        // Returns the refusal or error that open_copy_source recorded when it has no handle or
        // refused the source.
        if (!source.handle || !source.refused.copied()) {
            return source.refused;
        }
        if (const auto refused = refused_destination(to)) {
            return *refused;
        }
        // The source handle stays open in source for the whole copy, and the replacement takes the
        // source's attributes as the marks of a new destination.
        return copy_through_replacement(
            [&] { return Win32Replacement(to, Durability::Lasting, source.attributes); },
            [&](Replacement& replacement) {
                copy_content(source.handle.get(), from, replacement);
            });
    } catch (const FileServiceError& failure) {
        // The source could not be opened or examined, or the destination examined.
        return failure.code() ? CopyResult{{}, failure.code()}
                              : CopyResult{CopyResult::Refusal::DestinationIsNotAFile, {}};
    }
}

std::unique_ptr<Replacement> start_replacement(const std::string& path, Durability durability) {
    return std::make_unique<Win32Replacement>(path, durability);
}

// Only regular files with the whole scratch name form are removed, and the directory itself is
// refused when a link stands in its place.
void remove_stale_replacements_in(const std::string& directory) {
    remove_scratch_files_in(directory, open_directory_path);
}

std::unique_ptr<DirectoryLock> try_lock_directory(const std::string& directory) {
    // OPEN_ALWAYS creates the lock file inside the directory when it is missing.
    const std::string path = join_path(directory, kLockFileName, '\\');
    Handle handle(::CreateFileW(long_path(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        throw FileServiceError(path, last_error(), "cannot open the lock file");
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        throw FileServiceError(path, "the lock file " + path + " is not a regular file");
    }
    // One byte at offset 0 is locked exclusively, with no waiting; the zeroed OVERLAPPED gives
    // that offset.
    OVERLAPPED whole{};
    if (!::LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &whole)) {
        const DWORD code = ::GetLastError();
        // Either code means another holder has the lock: nullptr tells the caller it is busy
        // rather than failing.
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
            return nullptr;
        }
        throw FileServiceError(path, windows_error(code), "cannot lock");
    }
    // The caller holds the lock for as long as it keeps the returned object.
    return std::make_unique<Win32Lock>(std::move(handle));
}

} // namespace arborin::win32
