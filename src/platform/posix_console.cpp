/*
 * Provides the POSIX console services: telling whether a stream is a terminal, finding the
 * program's data directory from the environment, creating a chain of directories whose last one is
 * private, and watching for an interrupt while an object lives. InterruptWatch installs a SIGINT
 * handler on construction that only sets one shared atomic flag, requested() reads that flag, and
 * the destructor puts the earlier action back. Only one earlier action is stored, so each
 * destructor restores what the most recent constructor replaced.
 */
#include "platform/console.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace arborin {

namespace {

// A signal handler can reach nothing else: the one flag the watch reads.
std::atomic<bool> interrupt_seen{false};
struct sigaction previous_action {};

extern "C" void note_interrupt(int /*signal*/) {
    interrupt_seen.store(true);
}

// An empty value is treated as unset, so callers never get an empty string.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace

bool is_terminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

std::optional<std::string> user_data_directory() {
    if (auto chosen = environment("ARBORIN_DATA_DIR")) {
        return chosen;
    }
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    auto data_home = environment("XDG_DATA_HOME");
    // front() cannot meet an empty string here, because environment() returns nothing for empty
    // values.
    if (!data_home || data_home->front() != '/') {
        const auto home = environment("HOME");
        if (!home) {
            return std::nullopt;
        }
        data_home = *home + "/.local/share";
    }
    return *data_home + "/arborin";
}

std::error_code create_private_directories(const std::string& path) {
    // For "/a/b" the search starts at 1, so the leading slash gives no empty part: "/a" is made
    // with 0777 (less the umask), then "/a/b" with 0700. Existing parts are accepted as they are
    // and keep their modes.
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const bool last = at == std::string::npos;
        const std::string part = last ? path : path.substr(0, at);
        if (!part.empty() && ::mkdir(part.c_str(), last ? 0700 : 0777) != 0 && errno != EEXIST) {
            return {errno, std::generic_category()};
        }
        if (last) {
            break;
        }
    }
    // EEXIST is also reported when a file stands at the path, so the result is checked to be a
    // directory.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return {errno, std::generic_category()};
    }
    return S_ISDIR(status.st_mode) ? std::error_code()
                                   : std::make_error_code(std::errc::not_a_directory);
}

// Nothing to switch on POSIX.
void use_utf8_console() {}

InterruptWatch::InterruptWatch() {
    // Cleared first, so an interrupt from an earlier watch does not count for this one.
    interrupt_seen.store(false);
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of the terminal that waits for an answer returns.
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, &previous_action);
}

InterruptWatch::~InterruptWatch() {
    ::sigaction(SIGINT, &previous_action, nullptr);
}

bool InterruptWatch::requested() const {
    return interrupt_seen.load();
}

} // namespace arborin
