/*
 * Turns the launcher's command line into the program's locations. The arguments, program name
 * dropped, must be empty or exactly --data-dir DIR. DIR has its %NAME% references expanded, is
 * made full through long_path and then unprefixed, loses trailing backslashes, and is created when
 * absent. It becomes the working directory, and lists start in the user's profile folder when that
 * can be read.
 */
#include "platform/win32_launch.h"

#include "platform/win32_io.h"

#include <memory>
#include <shellapi.h>
#include <shlobj.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace arborin::win32 {

namespace {

constexpr std::string_view kUsage = "Start Arborin as: arborin.exe [--data-dir DIRECTORY]";

// CommandLineToArgvW allocates the whole array as one block, which the unique_ptr hands back to
// LocalFree; std::min keeps a count of zero from starting past the end.
std::vector<std::wstring> arguments_of(std::wstring_view command_line) {
    const std::wstring line(command_line);
    int count = 0;
    std::unique_ptr<LPWSTR, decltype(&::LocalFree)> args(::CommandLineToArgvW(line.c_str(), &count),
                                                         &::LocalFree);
    if (!args) {
        throw std::runtime_error("the command line cannot be read: " + last_error().message());
    }
    // The first is the program itself.
    return std::vector<std::wstring>(args.get() + std::min(count, 1), args.get() + count);
}

std::wstring with_environment(const std::wstring& text) {
    std::wstring expanded(text.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::ExpandEnvironmentStringsW(text.c_str(), expanded.data(),
                                                         static_cast<DWORD>(expanded.size()));
        if (length == 0) {
            throw std::runtime_error("the data directory " + to_utf8(text, "the command line") +
                                     " cannot be read: " + last_error().message());
        }
        // The returned length counts the terminating NUL and exceeds the buffer when the text did
        // not fit: expanding to 10 characters returns 11, so any buffer of 11 or more holds it;
        // otherwise the buffer grows to 11 and the call repeats.
        if (length <= expanded.size()) {
            expanded.resize(length - 1); // without the terminating NUL
            return expanded;
        }
        expanded.resize(length);
    }
}

// Made with its parents when absent; a directory afterwards, or an error naming it.
void ensure_directory(const std::string& path) {
    const std::wstring wide = long_path(path);
    const int made = ::SHCreateDirectoryExW(nullptr, wide.c_str(), nullptr);
    // Success is judged by what stands there afterwards, not by made: an existing directory passes
    // though creation reported an error, while a file there fails with that error, or with
    // ERROR_DIRECTORY when creation reported success.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        throw FileServiceError(
            path, windows_error(made == ERROR_SUCCESS ? ERROR_DIRECTORY : static_cast<DWORD>(made)),
            "cannot create the data directory");
    }
}

std::optional<std::string> user_folder() {
    PWSTR folder = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &folder);
    // Owned before the check, so the buffer is freed on failure too.
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owned(folder, &::CoTaskMemFree);
    if (FAILED(result) || folder == nullptr) {
        return std::nullopt;
    }
    try {
        return to_utf8(folder, "the user's folder");
    } catch (const FileServiceError&) {
        return std::nullopt;
    }
}

} // namespace

PlatformLocations launch_locations(std::wstring_view command_line) {
    const auto args = arguments_of(command_line);
    if (args.empty()) {
        return {};
    }
    if (args.size() != 2 || args[0] != L"--data-dir" || args[1].empty()) {
        throw std::runtime_error(std::string(kUsage));
    }
    const std::wstring expanded = with_environment(args[1]);
    // A reference left as it was names a variable that is not set: the path would be a
    // directory named after it, somewhere the user never looks.
    if (expanded.find(L'%') != std::wstring::npos) {
        throw std::runtime_error("the data directory " + to_utf8(args[1], "the command line") +
                                 " names an environment variable that is not set");
    }
    std::string directory = to_utf8(expanded, "the command line");
    // Full and as the lists spell it: no \\?\ and no trailing separator.
    directory = to_utf8(long_path(directory).substr(4), "the command line");
    // A share comes back as \\?\UNC\server\share\..., which the cut leaves as UNC\server\share\...
    // and is turned back into \\server\share\....
    if (directory.starts_with("UNC\\")) {
        directory = "\\\\" + directory.substr(4);
    }
    while (directory.size() > 3 && directory.back() == '\\') {
        directory.pop_back();
    }
    ensure_directory(directory);
    PlatformLocations locations;
    locations.working_directory = directory;
    locations.list_directory = user_folder();
    return locations;
}

} // namespace arborin::win32
