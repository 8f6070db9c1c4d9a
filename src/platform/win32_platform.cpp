#include "platform/native_platform.h"
#include "platform/recycle_bin.h"
#include "platform/trash.h"
#include "platform/win32_directory.h"
#include "platform/win32_files.h"
#include "platform/win32_io.h"
#include "platform/win32_recycle_shell.h"

#include <vector>

namespace arborin {

namespace {

// Drops the \\?\ of a long path that the system hands back, so that paths read as the user
// writes them.
std::wstring without_long_prefix(std::wstring path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        return L"\\\\" + path.substr(8);
    }
    if (path.starts_with(L"\\\\?\\")) {
        return path.substr(4);
    }
    return path;
}

// A string that a system call writes into a buffer it sizes itself: called once for the size
// and again until the text fits (it can grow in between). Empty when the call fails.
template <typename Call> std::wstring system_text(Call call) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const UINT length = call(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(length + 1);
    }
}

// Why an entry's attributes could not be read: nothing when the entry, or a directory on its
// path, is simply absent or the path cannot name one.
std::error_code absence_or_failure(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
        return {};
    default:
        return win32::windows_error(code);
    }
}

// The attributes of the entry itself, a reparse point not followed; nullopt when it cannot be
// examined (it does not exist, or its name cannot be a Windows name), with the reason left as
// the thread's last error.
std::optional<DWORD> attributes_of(std::string_view path) {
    std::string name(path);
    // "C:\dir\" names the same directory as "C:\dir"; a root keeps its backslash.
    while (name.size() > 3 && (name.back() == '\\' || name.back() == '/')) {
        name.pop_back();
    }
    try {
        const DWORD attributes = ::GetFileAttributesW(win32::long_path(name).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return std::nullopt;
        }
        return attributes;
    } catch (const FileServiceError&) {
        ::SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
}

// Which file a path names, following links as opening a file does; nullopt when it cannot be
// opened.
std::optional<FileIdentity> identity_of_path(const std::string& path) {
    try {
        win32::Handle handle(::CreateFileW(win32::long_path(path).c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                           nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!handle || !::GetFileInformationByHandle(handle.get(), &info)) {
            return std::nullopt;
        }
        return win32::identity_of(info);
    } catch (const FileServiceError&) {
        return std::nullopt;
    }
}

// A service's outcome as an error code; a name that cannot be a Windows name is one too.
std::error_code error_of(auto call) {
    try {
        return call() ? std::error_code() : win32::last_error();
    } catch (const FileServiceError& failure) {
        return failure.code() ? failure.code()
                              : std::make_error_code(std::errc::illegal_byte_sequence);
    }
}

} // namespace

Win32Platform::Win32Platform(PlatformLocations locations) : locations_(std::move(locations)) {
    if (!locations_.fixed_data_directory) {
        locations_.fixed_data_directory = "c:\\arborin";
    }
}

std::unique_ptr<Platform> make_platform(PlatformLocations locations) {
    return std::make_unique<Win32Platform>(std::move(locations));
}

std::string Win32Platform::name_key(std::string_view name) const {
    // Ordinal, ignoring case, as the file system compares names: every UTF-16 unit upper-cased
    // by the system's invariant table, whatever the user's language. A name that is not
    // UTF-8 names nothing on Windows and is its own key.
    std::wstring wide;
    try {
        wide = win32::to_utf16(name, name);
    } catch (const FileServiceError&) {
        return std::string(name);
    }
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    std::wstring upper(wide.size(), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), size, upper.data(),
                        size, nullptr, nullptr, 0) != size) {
        return std::string(name);
    }
    return win32::to_utf8(upper, name);
}

std::string Win32Platform::legacy_text_to_utf8(std::string_view text) const {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::string(text);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
    try {
        return win32::to_utf8(wide, text);
    } catch (const FileServiceError&) {
        return std::string(text);
    }
}

std::string Win32Platform::current_directory() const {
    if (locations_.working_directory) {
        return *locations_.working_directory;
    }
    const auto wide = system_text([](wchar_t* buffer, UINT size) {
        return static_cast<UINT>(::GetCurrentDirectoryW(size, buffer));
    });
    try {
        return win32::to_utf8(without_long_prefix(wide), "the working directory");
    } catch (const FileServiceError&) {
        return {};
    }
}

std::optional<std::string> Win32Platform::windows_directory() const {
    std::string directory;
    if (locations_.windows_directory) {
        directory = *locations_.windows_directory;
    } else {
        const auto wide = system_text(
            [](wchar_t* buffer, UINT size) { return ::GetWindowsDirectoryW(buffer, size); });
        try {
            directory = win32::to_utf8(wide, "the Windows directory");
        } catch (const FileServiceError&) {
            return std::nullopt;
        }
    }
    const auto attributes = attributes_of(directory);
    if (directory.empty() || !attributes || (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::nullopt;
    }
    return directory;
}

std::string Win32Platform::fixed_data_directory() const {
    return *locations_.fixed_data_directory;
}

std::vector<std::string> Win32Platform::drive_roots() const {
    // Only the letters: asking a drive anything more may wait for a disk or a network.
    const DWORD drives = ::GetLogicalDrives();
    std::vector<std::string> roots;
    for (int letter = 0; letter < 26; ++letter) {
        if ((drives & (DWORD{1} << letter)) != 0) {
            roots.push_back(std::string{static_cast<char>('A' + letter)} + ":\\");
        }
    }
    return roots;
}

Platform::Existence Win32Platform::test_existence(std::string_view path,
                                                  bool directory_option) const {
    if (path.empty()) {
        return {};
    }
    const auto attributes = attributes_of(path);
    if (!attributes) {
        return {false, absence_or_failure(::GetLastError())};
    }
    if (win32::hidden_by_attributes(*attributes)) {
        return {};
    }
    return {counts_as_existing(win32::kind_of_attributes(*attributes), directory_option), {}};
}

std::unique_ptr<DirectoryHandle> Win32Platform::open_directory(const std::string& path) const {
    return win32::open_directory_path(path);
}

std::optional<EntryKind> Win32Platform::entry_kind(const std::string& path) const {
    const auto attributes = attributes_of(path);
    if (!attributes) {
        return std::nullopt;
    }
    return win32::kind_of_attributes(*attributes);
}

std::unique_ptr<InputFile> Win32Platform::open_snapshot(const std::string& path) const {
    return win32::open_snapshot_file(path);
}

std::unique_ptr<Replacement> Win32Platform::replace_file(const std::string& path,
                                                         Durability durability) const {
    return win32::start_replacement(path, durability);
}

void Win32Platform::remove_stale_replacements(const std::string& directory) const {
    win32::remove_stale_replacements_in(directory);
}

std::unique_ptr<DirectoryLock> Win32Platform::lock_directory(const std::string& directory) const {
    return win32::try_lock_directory(directory);
}

std::unique_ptr<TrashCan> Win32Platform::open_trash(const std::string& directory) const {
    return std::make_unique<RecycleBinTrash>(*this, directory, win32::make_recycle_shell());
}

std::error_code Win32Platform::create_directory(const std::string& path) const {
    return error_of(
        [&] { return ::CreateDirectoryW(win32::long_path(path).c_str(), nullptr) != 0; });
}

CopyResult Win32Platform::copy_file(const std::string& from, const std::string& to) const {
    return win32::copy_regular_file(from, to);
}

bool Win32Platform::same_file(const std::string& a, const std::string& b) const {
    const auto first = identity_of_path(a);
    return first && first == identity_of_path(b);
}

} // namespace arborin
