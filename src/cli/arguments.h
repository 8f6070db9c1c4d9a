#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace arborin::cli {

// The options a command may take, as bits.
enum Option : unsigned {
    kDataDir = 1U << 0U,
    kDelete = 1U << 1U,
    kYes = 1U << 2U,
    kJson = 1U << 3U,
    kRestoreIni = 1U << 4U,
    kPermanent = 1U << 5U,
};

// One command line, read but not yet run.
struct Request {
    std::string command; // a name of the command table, "help" or "version"
    std::optional<std::string> directory;
    std::optional<std::string> data_dir;
    bool remove = false; // --delete
    bool yes = false;
    bool json = false;
    bool restore_ini = false;
    bool permanent = false; // --permanent: deleted for good, not moved to the Trash
};

// A command line that asks for nothing the program can do; the text says what is wrong.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the parser needs to know of a command.
struct CommandShape {
    std::string_view name;
    bool takes_directory = false;
    unsigned options = 0;
};

// Reads the arguments after the program's name against the commands' shapes. Throws
// UsageError.
Request parse_arguments(std::span<const std::string> args, std::span<const CommandShape> shapes);

} // namespace arborin::cli
