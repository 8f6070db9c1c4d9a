#include "platform/win32_directory.h"

#include "platform/paths.h"

#include <vector>
#include <winternl.h>

namespace arborin::win32 {

namespace {

// NT status codes that the relative opens turn into the platform's own error conditions.
constexpr NTSTATUS kStatusNotADirectory = static_cast<NTSTATUS>(0xC0000103L);
constexpr NTSTATUS kStatusFileIsADirectory = static_cast<NTSTATUS>(0xC00000BAL);

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

constexpr std::size_t kListBufferSize = std::size_t{64} << 10;

std::error_code nt_error(NTSTATUS status) {
    if (status == kStatusNotADirectory) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    if (status == kStatusFileIsADirectory) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    return windows_error(::RtlNtStatusToDosError(status));
}

std::error_code link_error() {
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// A name that opens exactly one entry of a directory: no separator, no "." or "..".
bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("\\/") == std::string_view::npos;
}

// Opens an entry of the directory by its name, relative to the directory's handle, never
// following a reparse point: the reparse point itself is what opens.
struct RelativeOpen {
    Handle handle;
    std::error_code error;
};

RelativeOpen open_relative(HANDLE directory, std::string_view name, const std::string& path,
                           ACCESS_MASK access, ULONG options) {
    if (!is_plain_name(name)) {
        return {Handle(), std::make_error_code(std::errc::invalid_argument)};
    }
    std::wstring wide;
    try {
        wide = to_utf16(name, path);
    } catch (const FileServiceError&) {
        return {Handle(), std::make_error_code(std::errc::illegal_byte_sequence)};
    }
    UNICODE_STRING object_name;
    object_name.Buffer = wide.data();
    object_name.Length = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
    object_name.MaximumLength = object_name.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &object_name, OBJ_CASE_INSENSITIVE, directory, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE opened = nullptr;
    const NTSTATUS status =
        ::NtCreateFile(&opened, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &io,
                       nullptr, 0, kShareAll, FILE_OPEN,
                       options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT |
                           FILE_OPEN_FOR_BACKUP_INTENT,
                       nullptr, 0);
    if (status < 0) {
        return {Handle(), nt_error(status)};
    }
    return {Handle(opened), {}};
}

std::optional<BY_HANDLE_FILE_INFORMATION> information_of(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        return std::nullopt;
    }
    return info;
}

bool set_attributes(HANDLE handle, DWORD attributes) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Deletes what the handle has open (opened with DELETE access). A read-only mark, which
// would refuse the deletion, is cleared through the same handle first, and set again when
// the deletion fails anyway.
std::error_code delete_opened(HANDLE handle, DWORD attributes) {
    const bool read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (read_only && !set_attributes(handle, attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
        return last_error();
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition)) {
        const auto error = last_error();
        if (read_only) {
            (void)set_attributes(handle, attributes);
        }
        return error;
    }
    return {};
}

class Win32Directory final : public DirectoryHandle {
  public:
    Win32Directory(Handle handle, std::string path, const BY_HANDLE_FILE_INFORMATION& info)
        : handle_(std::move(handle)), path_(std::move(path)), identity_(identity_of(info)),
          volume_(info.dwVolumeSerialNumber) {}

    FileIdentity identity() const override { return identity_; }

    void list_into(EntrySink& sink) const override {
        // Aligned for the records the system writes into it.
        std::vector<std::uint64_t> buffer(kListBufferSize / sizeof(std::uint64_t));
        std::string name; // each name in UTF-8, in one buffer for all
        // The first call starts from the beginning, so that a handle can be listed again. The
        // records with file ids tell each entry's number, which finds a known directory among
        // the entries without opening each.
        auto info_class = FileIdBothDirectoryRestartInfo;
        for (;;) {
            if (!::GetFileInformationByHandleEx(handle_.get(), info_class, buffer.data(),
                                                static_cast<DWORD>(kListBufferSize))) {
                const DWORD code = ::GetLastError();
                if (code == ERROR_NO_MORE_FILES) {
                    return;
                }
                throw FileServiceError(path_, windows_error(code), "cannot read directory");
            }
            info_class = FileIdBothDirectoryInfo;
            const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
            for (;;) {
                const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes);
                add_entry(sink, record, name);
                if (record->NextEntryOffset == 0) {
                    break;
                }
                bytes += record->NextEntryOffset;
            }
        }
    }

    FileIdentity entry_identity(std::string_view name) const override {
        const auto opened = open_relative(handle_.get(), name, path_, 0, 0);
        if (!opened.handle) {
            throw FileServiceError(join_path(path_, name, '\\'), opened.error, "cannot read");
        }
        const auto info = information_of(opened.handle.get());
        if (!info) {
            throw FileServiceError(join_path(path_, name, '\\'), last_error(), "cannot read");
        }
        return identity_of(*info);
    }

    Opened open_subdirectory(std::string_view name, MountPoints mount_points) const override {
        auto opened = open_relative(handle_.get(), name, path_, FILE_LIST_DIRECTORY, 0);
        if (!opened.handle) {
            return {nullptr, opened.error};
        }
        const auto info = information_of(opened.handle.get());
        if (!info) {
            return {nullptr, last_error()};
        }
        // A volume mounted on a directory is a reparse point too: refused like a link,
        // whether mount points are entered or not, since nothing tells them apart from a
        // junction without following it.
        if ((info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return {nullptr, link_error()};
        }
        if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return {nullptr, std::make_error_code(std::errc::not_a_directory)};
        }
        if (info->dwVolumeSerialNumber != volume_ && mount_points == MountPoints::Refused) {
            return {nullptr, std::make_error_code(std::errc::cross_device_link)};
        }
        return {std::make_unique<Win32Directory>(std::move(opened.handle),
                                                 join_path(path_, name, '\\'), *info),
                {}};
    }

    std::error_code remove_file(std::string_view name) const override {
        auto opened = open_relative(handle_.get(), name, path_, DELETE | FILE_WRITE_ATTRIBUTES, 0);
        if (!opened.handle) {
            return opened.error;
        }
        const auto info = information_of(opened.handle.get());
        if (!info) {
            return last_error();
        }
        // A link to a directory is removed as the link; a real directory is not a file.
        const DWORD attributes = info->dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            return std::make_error_code(std::errc::is_a_directory);
        }
        return delete_opened(opened.handle.get(), attributes);
    }

    std::error_code remove_subdirectory(std::string_view name) const override {
        auto opened = open_relative(handle_.get(), name, path_, DELETE | FILE_WRITE_ATTRIBUTES,
                                    FILE_DIRECTORY_FILE);
        if (!opened.handle) {
            return opened.error;
        }
        const auto info = information_of(opened.handle.get());
        if (!info) {
            return last_error();
        }
        if ((info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return link_error();
        }
        return delete_opened(opened.handle.get(), info->dwFileAttributes);
    }

  private:
    void add_entry(EntrySink& sink, const FILE_ID_BOTH_DIR_INFO* record, std::string& name) const {
        const std::wstring_view wide(record->FileName, record->FileNameLength / sizeof(wchar_t));
        if (wide == L"." || wide == L"..") {
            return;
        }
        to_utf8(wide, path_, name);
        const DWORD attributes = record->FileAttributes;
        sink.add(name, kind_of_attributes(attributes), hidden_by_attributes(attributes),
                 static_cast<std::uint64_t>(record->FileId.QuadPart));
    }

    Handle handle_;
    std::string path_;
    FileIdentity identity_;
    DWORD volume_;
};

} // namespace

std::unique_ptr<DirectoryHandle> open_directory_path(const std::string& path) {
    Handle handle(::CreateFileW(
        long_path(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        kShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        throw FileServiceError(path, last_error(), "cannot open directory");
    }
    const auto info = information_of(handle.get());
    if (!info) {
        throw FileServiceError(path, last_error(), "cannot open directory");
    }
    if ((info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        throw FileServiceError(path, link_error(), "cannot open directory");
    }
    if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        throw FileServiceError(path, std::make_error_code(std::errc::not_a_directory),
                               "cannot open directory");
    }
    return std::make_unique<Win32Directory>(std::move(handle), path, *info);
}

} // namespace arborin::win32
