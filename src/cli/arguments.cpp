/*
 * Turns a command line into a Request, checked against a table of command shapes. The first
 * argument names the command, or is a lone help or version word. Each later argument is an option,
 * the "--" that ends options, or the command's single directory. Options are bit flags checked
 * against the command's mask. The rules that tie one option to another are checked only after
 * every argument has been read, so options may come in any order.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <array>

namespace arborin::cli {

namespace {

struct OptionName {
    std::string_view name;
    Option option;
};

constexpr std::array kOptionNames{
    OptionName{"--data-dir", kDataDir},
    OptionName{"--delete", kDelete},
    OptionName{"--yes", kYes},
    OptionName{"--json", kJson},
    OptionName{"--restore-ini", kRestoreIni},
    OptionName{"--permanent", kPermanent},
};

const CommandShape& find_command(std::string_view name, std::span<const CommandShape> shapes) {
    const auto found = std::find_if(shapes.begin(), shapes.end(),
                                    [name](const CommandShape& c) { return c.name == name; });
    if (found == shapes.end()) {
        throw UsageError("unknown command \"" + std::string(name) + "\"");
    }
    return *found;
}

Option find_option(std::string_view name) {
    for (const auto& known : kOptionNames) {
        if (known.name == name) {
            return known.option;
        }
    }
    throw UsageError("unknown option \"" + std::string(name) + "\"");
}

// Reads one option (its value from "--data-dir=D" or the next argument) into the request.
void take_option(std::span<const std::string> args, std::size_t& i, const CommandShape& command,
                 Request& request) {
    std::string_view arg = args[i];
    std::optional<std::string> value;
    // The value starts after the first '=', so "--data-dir=/a=b" gives the name "--data-dir" and
    // the value "/a=b".
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        value = std::string(arg.substr(eq + 1));
        arg = arg.substr(0, eq);
    }
    const Option option = find_option(arg);
    // command.options is a bit mask of the Option values that the command accepts.
    if ((command.options & option) == 0) {
        throw UsageError(std::string(command.name) + " takes no option " + std::string(arg));
    }
    if (option == kDataDir) {
        if (!value) {
            if (i + 1 >= args.size()) {
                throw UsageError("--data-dir needs a directory");
            }
            // The pre-increment consumes the next argument, so the loop skips it. In "--data-dir
            // -x", "-x" is taken as the directory even though it starts with '-'.
            value = args[++i];
        }
        // This rejects "--data-dir=" and an empty next argument alike.
        if (value->empty()) {
            throw UsageError("--data-dir needs a directory");
        }
        request.data_dir = std::move(value);
        return;
    }
    if (value) {
        throw UsageError(std::string(arg) + " takes no value");
    }
    // Flags are only ever set, never cleared, so giving an option twice has the same effect as
    // giving it once.
    request.remove = request.remove || option == kDelete;
    request.yes = request.yes || option == kYes;
    request.json = request.json || option == kJson;
    request.restore_ini = request.restore_ini || option == kRestoreIni;
    request.permanent = request.permanent || option == kPermanent;
}

void take_directory(const std::string& arg, const CommandShape& command, Request& request) {
    if (!command.takes_directory) {
        throw UsageError(std::string(command.name) + " takes no directory");
    }
    if (request.directory) {
        throw UsageError("one directory at a time: \"" + *request.directory + "\" and \"" + arg +
                         "\"");
    }
    if (arg.empty()) {
        throw UsageError("the directory is an empty name");
    }
    request.directory = arg;
}

} // namespace

Request parse_arguments(std::span<const std::string> args, std::span<const CommandShape> shapes) {
    Request request;
    if (args.empty()) {
        throw UsageError("no command given");
    }
    // These words count only when they stand alone; "help x" goes on to find_command and fails
    // there as an unknown command.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        request.command = "help";
        return request;
    }
    if (args.size() == 1 && args[0] == "--version") {
        request.command = "version";
        return request;
    }
    const CommandShape& command = find_command(args[0], shapes);
    request.command = args[0];
    bool options_end = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && arg.size() > 1 && arg.front() == '-') {
            take_option(args, i, command, request);
        } else {
            take_directory(arg, command, request);
        }
    }
    // A missing directory can be detected only once every argument has been read.
    if (command.takes_directory && !request.directory) {
        throw UsageError(std::string(command.name) + " needs a directory");
    }
    if (request.yes && !request.remove) {
        throw UsageError("--yes only answers --delete's question: give both");
    }
    if (request.permanent && !request.remove) {
        throw UsageError("--permanent only says how --delete deletes: give both");
    }
    return request;
}

} // namespace arborin::cli
