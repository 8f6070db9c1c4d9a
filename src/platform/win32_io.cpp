#include "platform/win32_io.h"

#include "platform/paths.h"

#include <vector>

namespace arborin::win32 {

std::wstring to_utf16(std::string_view text, std::string_view path) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        throw FileServiceError(std::string(path),
                               std::string(path) +
                                   " is not valid UTF-8, so Windows cannot name it");
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string to_utf8(std::wstring_view text, std::string_view where) {
    std::string narrow;
    to_utf8(text, where, narrow);
    return narrow;
}

void to_utf8(std::wstring_view text, std::string_view where, std::string& out) {
    // Most names are plain ASCII: those are narrowed here, without two calls to the system.
    out.resize(text.size());
    std::size_t at = 0;
    for (; at < text.size() && text[at] < 0x80; ++at) {
        out[at] = static_cast<char>(text[at]);
    }
    if (at == text.size()) {
        return;
    }
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size,
                                             nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        throw FileServiceError(std::string(where),
                               "a name in " + std::string(where) +
                                   " is not valid UTF-16 (it holds a lone surrogate), so it "
                                   "cannot be written down without changing it");
    }
    out.resize(static_cast<std::size_t>(length));
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, out.data(), length,
                          nullptr, nullptr);
}

namespace {

constexpr PathStyle kWindowsPaths{.separator = '\\', .drive_roots = true};

// The long form of a full path that the system has resolved or that needs no resolving.
std::wstring with_long_prefix(std::wstring_view full) {
    if (full.starts_with(L"\\\\?\\")) {
        return std::wstring(full);
    }
    if (full.starts_with(L"\\\\")) {
        // A share, \\server\share\...: the long form is \\?\UNC\server\share\...
        return L"\\\\?\\UNC\\" + std::wstring(full.substr(2));
    }
    return L"\\\\?\\" + std::wstring(full);
}

std::wstring resolved_by_system(const std::wstring& wide, const std::string& name) {
    std::vector<wchar_t> full(wide.size() + MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            throw FileServiceError(name, last_error(), "cannot resolve");
        }
        if (length < full.size()) {
            return std::wstring(full.data(), length);
        }
        full.resize(length + 1);
    }
}

} // namespace

std::wstring long_path(std::string_view path) {
    const std::string name(path);
    if (path.empty()) {
        throw FileServiceError(name, windows_error(ERROR_PATH_NOT_FOUND), "cannot find");
    }
    const std::wstring wide = to_utf16(path, path);
    // A full path of plain names names exactly what it spells. Resolving it would strip a
    // trailing point or blank from its last name and open that name's sibling, and would turn
    // a name such as CON into a device.
    if (is_walk_path(path, kWindowsPaths)) {
        return with_long_prefix(wide);
    }
    if (wide.starts_with(L"\\\\?\\")) {
        return wide;
    }
    return with_long_prefix(resolved_by_system(wide, name));
}

} // namespace arborin::win32
