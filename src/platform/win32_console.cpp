/*
 * Windows console services: telling whether a stream is a terminal, finding the user's data
 * directory from the environment, creating a chain of directories, converting arguments to UTF-8,
 * and turning Ctrl+C or Ctrl+Break into a flag that an InterruptWatch installs, polls and removes.
 */
#include "platform/console.h"
#include "platform/win32_io.h"

#include <atomic>
#include <cstdlib>
#include <io.h>

namespace arborin {

namespace {

// A console control handler can reach nothing else: the one flag the watch reads.
std::atomic<bool> interrupt_seen{false};

BOOL WINAPI note_interrupt(DWORD event) {
    // Returning TRUE marks the event handled, so the default handler does not end the process;
    // other events pass to the next handler.
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        interrupt_seen.store(true);
        return TRUE;
    }
    return FALSE;
}

std::optional<std::string> environment(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    // A variable set to an empty value counts as unset.
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    return win32::to_utf8(value, "the environment");
}

} // namespace

bool is_terminal(std::FILE* stream) {
    return ::_isatty(::_fileno(stream)) != 0;
}

std::optional<std::string> user_data_directory() {
    if (auto chosen = environment(L"ARBORIN_DATA_DIR")) {
        return chosen;
    }
    const auto local = environment(L"LOCALAPPDATA");
    if (!local) {
        return std::nullopt;
    }
    return *local + "\\Arborin";
}

std::error_code create_private_directories(const std::string& path) {
    // The parts after the drive's root, one at a time.
    for (std::size_t at = path.find('\\', 3);; at = path.find('\\', at + 1)) {
        const bool last = at == std::string::npos;
        const std::string part = last ? path : path.substr(0, at);
        if (!::CreateDirectoryW(win32::long_path(part).c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS) {
            return win32::last_error();
        }
        if (last) {
            break;
        }
    }
    // ERROR_ALREADY_EXISTS also comes when a file holds the name, so the final path is checked to
    // be a directory.
    const DWORD attributes = ::GetFileAttributesW(win32::long_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return win32::last_error();
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? std::error_code()
                                                        : win32::windows_error(ERROR_DIRECTORY);
}

std::string argument_to_utf8(const wchar_t* argument) {
    return win32::to_utf8(argument, "the command line");
}

void use_utf8_console() {
    ::SetConsoleOutputCP(CP_UTF8);
}

InterruptWatch::InterruptWatch() {
    // Cleared first, so an interrupt seen under an earlier watch is not reported by this one.
    interrupt_seen.store(false);
    ::SetConsoleCtrlHandler(note_interrupt, TRUE);
}

InterruptWatch::~InterruptWatch() {
    ::SetConsoleCtrlHandler(note_interrupt, FALSE);
}

bool InterruptWatch::requested() const {
    return interrupt_seen.load();
}

} // namespace arborin
