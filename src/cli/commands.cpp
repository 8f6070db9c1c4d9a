/*
 * Runs one command line. It parses the arguments against the shapes in kCommands, answers help and
 * version at once, settles the data directory, then builds a Session that drives the window's
 * engine through a TerminalSurface in place of dialogs. The Session constructor loads the engine
 * on a platform whose working directory is the data directory. run() opens the named tree, or
 * tests the system directory's archive, before calling the command's click handler. finish() then
 * turns the tally into the report, the JSON summary and the exit status. Stop requests and
 * unexpected exceptions end the command with a tally; they do not escape.
 */
#include "cli/commands.h"

#include "cli/arguments.h"
#include "cli/command_path.h"
#include "cli/printer.h"
#include "cli/terminal_surface.h"
#include "core/engine.h"
#include "platform/console.h"
#include "platform/native_platform.h"
#include "snapshot/archive.h"

#include <array>
#include <exception>
#include <optional>
#include <string_view>

namespace arborin::cli {

namespace {

// Printed as is on --help. The options a command accepts are set by the option bits in kCommands,
// not by this text.
constexpr std::string_view kUsage =
    R"(Usage:
  arborin-cli store DIR [--data-dir D] [--json]
  arborin-cli check DIR [--data-dir D] [--delete [--yes] [--permanent]] [--json]
  arborin-cli store-system [--data-dir D] [--json]
  arborin-cli check-system [--data-dir D] [--restore-ini] [--delete [--yes] [--permanent]]
                           [--json]
  arborin-cli --help | --version

Stores the snapshot of a directory tree in its archive, or checks the tree against it and
reports the missing and redundant directories and files, as the Arborin window does, with the
same archives in the same data directory.

  store DIR       store DIR's tree, replacing its archive without asking
  check DIR       check DIR against its archive; deletes nothing unless --delete is given
  store-system    copy the system directory's ini files into the ini store, then store
                  the system directory's tree
  check-system    check the system directory's tree
  --data-dir D    the data directory (archives, junk file, ini store); by default
                  $ARBORIN_DATA_DIR, else $XDG_DATA_HOME/arborin (~/.local/share/arborin);
                  %LOCALAPPDATA%\Arborin on Windows. Created when missing.
  --delete        list what would be deleted and ask on the terminal (y deletes, anything
                  else keeps everything); with no terminal nothing is deleted
  --yes           with --delete: delete without asking
  --permanent     with --delete: delete for good; without it what is deleted goes to the
                  Trash wherever the file system has one
  --restore-ini   copy the ini store's files back into the system directory first
  --json          JSON Lines on standard output instead of the report

Exit status: 0 the tree matches its archive (or was stored), 1 differences were found (also
when they were deleted), 2 an error: bad arguments, no such directory, no archive, an
unusable archive, a busy data directory, Ctrl+C.
)";

// One command: its shape on the command line, what to do before it, and the window's
// handler that runs it.
struct Command {
    CommandShape shape;
    void (*run)(Engine& engine);
};

// parse_arguments reads this table through command_shapes, and run_command_line looks it up by
// name. Each entry's bits are the options the parser accepts for that command, and its lambda
// calls the engine's button handler for the command.
const std::array<Command, 4> kCommands{{
    {{"store", true, kDataDir | kJson}, [](Engine& e) { e.Command1_Click(); }},
    {{"check", true, kDataDir | kDelete | kYes | kPermanent | kJson},
     [](Engine& e) { e.Command4_Click(); }},
    {{"store-system", false, kDataDir | kJson}, [](Engine& e) { e.Command2_Click(); }},
    {{"check-system", false, kDataDir | kRestoreIni | kDelete | kYes | kPermanent | kJson},
     [](Engine& e) { e.Command3_Click(); }},
}};

// Copies out only the shapes, because parse_arguments takes a span of CommandShape, not of
// Command.
std::array<CommandShape, kCommands.size()> command_shapes() {
    std::array<CommandShape, kCommands.size()> shapes;
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        shapes[i] = kCommands[i].shape;
    }
    return shapes;
}

const Command& command_named(std::string_view name) {
    for (const auto& command : kCommands) {
        if (command.shape.name == name) {
            return command;
        }
    }
    // With no match this falls back to the first entry. It is reached only after help and version
    // have already returned.
    return kCommands.front();
}

void put(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    // Flushed at once, so a message is out before the process exits or asks on the terminal.
    std::fflush(stream);
}

// The data directory, absolute and present; nothing after a line on standard error.
std::optional<std::string> data_directory(const Request& request, const Platform& here,
                                          const Console& console) {
    // --data-dir takes precedence; otherwise user_data_directory() decides, and an empty result
    // means neither source gave a directory.
    auto chosen = request.data_dir ? request.data_dir : user_data_directory();
    if (!chosen) {
        put(console.err, "arborin-cli: no data directory: set HOME or give --data-dir\n");
        return std::nullopt;
    }
    // Resolved against the process's own working directory before the Session makes the data
    // directory the engine's working directory, so a relative --data-dir means what was typed.
    const std::string dir = command_line_path(*chosen, here.current_directory(), here.path_style());
    // A non-zero error code means the directory could not be created or used; nothing else is
    // tried.
    if (const auto ec = create_private_directories(dir)) {
        put(console.err,
            "arborin-cli: the data directory " + dir + " cannot be used: " + ec.message() + "\n");
        return std::nullopt;
    }
    return dir;
}

// A session: one engine on the data directory, as a window started there would have it.
class Session {
  public:
    // Members are built in declaration order, which this list follows. The surface needs the
    // printer, and the engine needs both the platform and the surface, so reordering the fields
    // would hand them objects not yet built.
    Session(const Request& request, std::string working_dir, const std::string& data_dir,
            const Console& console)
        : request_(request), console_(console), working_dir_(std::move(working_dir)),
          platform_(make_platform(locations(data_dir))),
          printer_(request.json ? Printer::Format::Json : Printer::Format::Text, console.out),
          surface_(printer_, {console.in, console.err}, answers(request, console),
                   console.stop_requested, console.err_is_terminal),
          engine_(*platform_, surface_) {
        // Only --permanent changes the engine's deletion mode; otherwise the engine keeps its own.
        if (request.permanent) {
            engine_.set_deletion(Deletion::ForGood);
        }
        // Load runs before any command, so engine_.state is read only after it.
        engine_.Load({});
    }

    int run(const Command& command) {
        try {
            // Directory commands open their tree first; system commands only test the system
            // directory's archive. The handler runs only when that step returns true; a false
            // return has already left an error box.
            if (command.shape.takes_directory ? open_tree() : archive_known(system_dir())) {
                command.run(engine_);
            }
        } catch (const StopRequested&) {
            // Ctrl+C arrives as StopRequested from any surface call; it is recorded as an
            // interruption, not reported as an error.
            surface_.tally().interrupted = true;
        } catch (const std::exception& failure) {
            // Any other exception becomes an error box, which also supplies the tally's failure
            // text if none is set yet.
            surface_.error_box("The command stopped on an unexpected failure :", failure.what());
        }
        // finish runs on every path, so even a failed or interrupted command prints its report and
        // summary.
        return finish();
    }

  private:
    static PlatformLocations locations(const std::string& data_dir) {
        PlatformLocations where;
        where.working_directory = data_dir;
        return where;
    }

    static Answers answers(const Request& request, const Console& console) {
        // Asking is possible only when standard input and standard error are both terminals: the
        // question goes to standard error and the answer is read from standard input.
        return {request.remove, request.yes, request.restore_ini,
                console.in_is_terminal && console.err_is_terminal};
    }

    void fail(const std::string& message) { surface_.error_box(message, {}); }

    std::string system_dir() const { return engine_.state.win_dir; }

    // Opens the tree in the directory list, as a double-click does. False after a message.
    bool open_tree() {
        const Platform& p = *platform_;
        // Resolved against the process's working directory, not the engine's, which is the data
        // directory.
        const std::string dir =
            command_line_path(*request_.directory, working_dir_, p.path_style());
        const auto kind = p.entry_kind(dir);
        if (!kind) {
            fail("There is no directory " + dir + " .");
            return false;
        }
        if (*kind != EntryKind::Directory) {
            fail(dir + " is not a directory .");
            return false;
        }
        // open_directory signals trouble only through error boxes, so a changed count means it
        // failed.
        const std::size_t boxes_before = surface_.tally().error_boxes;
        engine_.open_directory(dir);
        if (surface_.tally().error_boxes != boxes_before) {
            return false;
        }
        // store creates or replaces the archive, so it needs none to exist beforehand; check does
        // need one.
        return request_.command == "store" || archive_known(dir);
    }

    // A check needs the archive of its directory. An archive whose existence cannot be
    // tested is left to the check, which tells why.
    bool archive_known(const std::string& dir) {
        // store-system writes its archive, so none needs to exist.
        if (request_.command == "store-system") {
            return true;
        }
        if (dir.empty()) {
            return true; // the system command says that it cannot find the directory
        }
        const std::string archive = archive_path_for(dir, engine_.state.home_dir, engine_.sep());
        const auto existence = platform_->test_existence(archive, false);
        // Only a clear "does not exist" stops here. A test that itself failed lets the command go
        // on, and the check reports its own reason.
        if (!existence.error && !existence.exists) {
            fail("There is no archive " + archive + " for " + dir +
                 " : store the tree first (arborin-cli store).");
            return false;
        }
        return true;
    }

    int finish() {
        Tally& tally = surface_.tally();
        if (tally.interrupted) {
            surface_.note("interrupted: stopped between two entries; what was being written "
                          "was left as it was");
        }
        // Anything that did not end in a Stored or Checked event counts as failed, interruptions
        // included.
        tally.failed = !tally.completed;
        // Gives the summary an error text when the command ended without one and was not
        // interrupted.
        if (tally.failed && tally.failure.empty() && !tally.interrupted) {
            tally.failure = "the command did not run";
            surface_.note(tally.failure);
        }
        surface_.print_report();
        printer_.summary(request_.command, tally);
        // A failed write to standard output takes precedence over the tally's exit status.
        if (!printer_.ok()) {
            put(console_.err, "arborin-cli: standard output cannot be written\n");
            return 2;
        }
        return exit_code(tally);
    }

    // Held by reference: run_command_line owns the request and the console for longer than the
    // Session lives.
    const Request& request_;
    const Console& console_;
    // The process's own, where the engine's is the data directory.
    std::string working_dir_;
    std::unique_ptr<Platform> platform_;
    Printer printer_;
    TerminalSurface surface_;
    Engine engine_;
};

} // namespace

int run_command_line(std::span<const std::string> args, const Console& console) {
    const auto shapes = command_shapes();
    Request request;
    try {
        request = parse_arguments(args, shapes);
    } catch (const UsageError& bad) {
        put(console.err, "arborin-cli: " + std::string(bad.what()) +
                             "\nTry 'arborin-cli --help' for the commands and options.\n");
        return 2;
    }
    if (request.command == "help") {
        put(console.out, kUsage);
        return 0;
    }
    if (request.command == "version") {
        put(console.out, "arborin-cli " ARBORIN_VERSION "\n");
        return 0;
    }
    // A platform with default locations, used here only to find the process's working directory
    // and path style.
    const auto here = make_platform({});
    const auto data_dir = data_directory(request, *here, console);
    if (!data_dir) {
        return 2;
    }
    Session session(request, here->current_directory(), *data_dir, console);
    return session.run(command_named(request.command));
}

} // namespace arborin::cli
