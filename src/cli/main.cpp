/*
 * Entry point: collects the arguments after the program's name as UTF-8, sets up the console, and
 * hands them with the standard streams to run_command_line, whose status becomes the process's
 * exit status.
 */
#include "cli/commands.h"
#include "platform/console.h"

#include <string>
#include <vector>

namespace {

int run(std::vector<std::string> args) {
    // The watch lives for the whole run. stop_requested captures it by reference, which holds only
    // while run is on the stack.
    const arborin::InterruptWatch interrupt;
    arborin::use_utf8_console();
    arborin::cli::Console console;
    console.in_is_terminal = arborin::is_terminal(stdin);
    console.err_is_terminal = arborin::is_terminal(stderr);
    console.stop_requested = [&interrupt] { return interrupt.requested(); };
    return arborin::cli::run_command_line(args, console);
}

} // namespace

#ifdef _WIN32
// The arguments arrive as UTF-16 and go on as UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(arborin::argument_to_utf8(argv[i]));
    }
    return run(std::move(args));
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
