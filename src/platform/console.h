#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

namespace arborin {

// What a program run from a shell needs of the system beside its files: whether a stream is
// a terminal, the per-user data directory, and Ctrl+C.

bool is_terminal(std::FILE* stream);

// The per-user data directory the desktop launchers use: $ARBORIN_DATA_DIR when set, else
// $XDG_DATA_HOME/arborin (~/.local/share/arborin); on Windows %LOCALAPPDATA%\Arborin. Nothing
// when the environment names no home at all.
std::optional<std::string> user_data_directory();

// Creates a directory and any parents it lacks; the directory itself readable by its owner
// alone where the system has such permissions. No error when it exists already.
std::error_code create_private_directories(const std::string& path);

#ifdef _WIN32
// An argument as the system hands it to wmain, in UTF-8.
std::string argument_to_utf8(const wchar_t* argument);
#endif

// Makes the console show UTF-8 output as text where it would read it in a code page.
void use_utf8_console();

// While one lives, Ctrl+C no longer ends the process but is noted for the program to ask about
// between steps; a read from the terminal that waits returns at once. One at a time.
class InterruptWatch {
  public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool requested() const;
};

} // namespace arborin
