#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace arborin::cli {

// Where the program reads and writes, and what it may ask of them.
struct Console {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool in_is_terminal = false;
    bool err_is_terminal = false;
    // Asked between entries: true once the user wants the command stopped (Ctrl+C).
    std::function<bool()> stop_requested;
};

// Runs one command line (the arguments after the program's name) and returns the exit
// status: 0 the tree matches its archive or was stored, 1 differences found, 2 an error.
int run_command_line(std::span<const std::string> args, const Console& console);

} // namespace arborin::cli
