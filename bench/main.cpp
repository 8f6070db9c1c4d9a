// The benchmark driver: runs the window's storing and checking flows without a display,
// and builds the trees they are timed on. Not a user command line: the product has none.

#include "flow.h"
#include "platform/native_platform.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "tree_generator.h"
#ifdef ARBORIN_BENCH_WINDOW
#include "window_run.h"
#endif

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#ifdef _WIN32
#include "platform/win32_io.h"

#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using arborin::Answer;
using arborin::bench::FlowOutcome;
using arborin::bench::FlowRequest;
using arborin::bench::StreamAsker;
using arborin::bench::TreeShape;
namespace fs = std::filesystem;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "usage: arborin_bench [--window] store TREE DATADIR [ok|cancel|ask]\n"
    "       arborin_bench [--window] check TREE DATADIR ok|ok-for-good|cancel|ask\n"
    "       arborin_bench generate deep|wide|flat N ROOT\n"
    "       arborin_bench mutate ROOT PERCENT\n";

struct UsageError {
    std::string message;
    bool show_usage = true;
};

using FlowRunner = std::function<FlowOutcome(const FlowRequest&)>;

// The runner behind --window: the same flows through the real window. Empty in the
// headless driver, which leaves the window to its sibling program.
std::optional<FlowRunner> window_runner() {
#ifdef ARBORIN_BENCH_WINDOW
    return FlowRunner(arborin::bench::run_window_flow);
#else
    return std::nullopt;
#endif
}

#if !defined(ARBORIN_BENCH_WINDOW) && !defined(_WIN32)
// The headless driver does not load the window's libraries, so that its own timings and
// memory are the engine's alone; --window hands the whole call to the driver built with the
// window, which stands beside it.
void hand_window_runs_to_sibling(char** argv) {
    if (argv[1] == nullptr || std::string_view(argv[1]) != "--window") {
        return;
    }
    std::error_code ec;
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return;
    }
    const std::string sibling = (self.parent_path() / "arborin_bench_window").string();
    if (fs::exists(sibling, ec)) {
        ::execv(sibling.c_str(), argv);
        std::perror(sibling.c_str());
    }
}
#endif

// A real directory as the directory list would show it: absolute, links resolved.
std::string directory_arg(std::string_view what, const std::string& arg) {
    std::error_code ec;
#ifdef _WIN32
    // A full path of plain names to a directory is taken as spelled, as the directory list
    // spells it: resolving it would strip a trailing point or blank from its last name, or
    // the long form's \\?\ from its start.
    const auto platform = arborin::make_platform();
    if (arborin::is_walk_path(arg, platform->path_style()) &&
        platform->entry_kind(arg) == arborin::EntryKind::Directory) {
        return arg;
    }
    // Arguments are UTF-8 here; a narrow path would be read in the ANSI code page.
    const auto path = fs::canonical(fs::path(arborin::win32::to_utf16(arg, arg)), ec);
#else
    const auto path = fs::canonical(arg, ec);
#endif
    if (ec || !fs::is_directory(path, ec)) {
        throw UsageError{std::string(what) + " is not a directory: " + arg};
    }
#ifdef _WIN32
    return arborin::win32::to_utf8(path.native(), arg);
#else
    return path.string();
#endif
}

std::int64_t count_arg(std::string_view arg, std::int64_t minimum) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    if (ec != std::errc() || end != arg.data() + arg.size() || value < minimum) {
        throw UsageError{"not a count of at least " + std::to_string(minimum) + ": " +
                         std::string(arg)};
    }
    return value;
}

double percent_arg(const std::string& arg) {
    std::size_t used = 0;
    double value = -1;
    try {
        value = std::stod(arg, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != arg.size() || !(value >= 0 && value <= 1000)) {
        throw UsageError{"not a percentage from 0 to 1000: " + arg};
    }
    return value;
}

TreeShape shape_arg(std::string_view arg) {
    if (arg == "deep") {
        return TreeShape::Deep;
    }
    if (arg == "wide") {
        return TreeShape::Wide;
    }
    if (arg == "flat") {
        return TreeShape::Flat;
    }
    throw UsageError{"unknown tree shape: " + std::string(arg)};
}

// The same answer to every prompt, or "ask": each prompt is asked on stderr and answered
// by a line on stdin. "ok-for-good" deletes without the trash.
void set_answer(FlowRequest& request, std::string_view arg, StreamAsker& asker) {
    if (arg == "ok" || arg == "ok-for-good") {
        request.answer = Answer::Ok;
        request.for_good = arg == "ok-for-good";
    } else if (arg == "cancel") {
        request.answer = Answer::Cancel;
    } else if (arg == "ask") {
        request.ask = [&asker](std::span<const arborin::bench::FlowBox> shown) {
            return asker(shown);
        };
    } else {
        throw UsageError{"the answer must be ok, ok-for-good, cancel or ask: " + std::string(arg)};
    }
}

int run_flow(std::span<const std::string> args, bool through_window) {
    FlowRequest request;
    const bool check = args[0] == "check";
    // A store answers OK unless told otherwise; a check must be told.
    if (args.size() != 4 && (check || args.size() != 3)) {
        throw UsageError{"wrong number of arguments for " + args[0]};
    }
    request.command = check ? FlowRequest::Command::Check : FlowRequest::Command::Store;
    request.tree = directory_arg("TREE", args[1]);
    request.data_dir = directory_arg("DATADIR", args[2]);
    StreamAsker asker(stdin, stderr);
    set_answer(request, args.size() == 4 ? std::string_view(args[3]) : "ok", asker);

    FlowRunner runner = arborin::bench::run_headless;
    if (through_window) {
        auto window = window_runner();
        if (!window) {
            throw UsageError{"--window is not available in this build", false};
        }
        runner = std::move(*window);
    }
    const FlowOutcome outcome = runner(request);
    if (!arborin::bench::write_outcome(outcome, stdout, stderr, asker.boxes_written())) {
        std::perror("arborin_bench: cannot write the outcome");
        return kExitFailed;
    }
    return 0;
}

int run_generate(std::span<const std::string> args) {
    if (args.size() != 4) {
        throw UsageError{"wrong number of arguments for generate"};
    }
    const TreeShape shape = shape_arg(args[1]);
    const auto n = count_arg(args[2], shape == TreeShape::Deep ? 1 : 0);
    const auto counts = arborin::bench::generate_tree(shape, n, args[3]);
    std::fprintf(stderr, "%lld directories, %lld files, depth %d\n",
                 static_cast<long long>(counts.directories), static_cast<long long>(counts.files),
                 counts.depth);
    return 0;
}

int run_mutate(std::span<const std::string> args) {
    if (args.size() != 3) {
        throw UsageError{"wrong number of arguments for mutate"};
    }
    const std::string root = directory_arg("ROOT", args[1]);
    const auto added = arborin::bench::add_files(root, percent_arg(args[2]));
    std::fprintf(stderr, "%lld files added\n", static_cast<long long>(added));
    return 0;
}

int run(std::span<const std::string> args) {
    bool through_window = false;
    if (!args.empty() && args[0] == "--window") {
        through_window = true;
        args = args.subspan(1);
    }
    if (args.empty()) {
        throw UsageError{"no mode given"};
    }
    const std::string& mode = args[0];
    if (mode == "store" || mode == "check") {
        return run_flow(args, through_window);
    }
    if (through_window) {
        throw UsageError{"--window applies to store and check only"};
    }
    if (mode == "generate") {
        return run_generate(args);
    }
    if (mode == "mutate") {
        return run_mutate(args);
    }
    throw UsageError{"unknown mode: " + mode};
}

int run_main(const std::vector<std::string>& args) {
    try {
        return run(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "arborin_bench: %s\n", error.message.c_str());
        if (error.show_usage) {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
        }
        return kExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "arborin_bench: %s\n", error.what());
        return kExitFailed;
    }
}

} // namespace

#ifdef _WIN32
// The command line arrives as UTF-16 and is passed on as UTF-8; the outcome is written byte
// for byte (in text mode the C library would turn every LF into CR LF).
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    try {
        for (int i = 1; i < argc; ++i) {
            args.push_back(arborin::win32::to_utf8(argv[i], "the command line"));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "arborin_bench: %s\n", error.what());
        return kExitUsage;
    }
    return run_main(args);
}
#else
int main(int argc, char** argv) {
#ifndef ARBORIN_BENCH_WINDOW
    hand_window_runs_to_sibling(argv);
#endif
    return run_main(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
