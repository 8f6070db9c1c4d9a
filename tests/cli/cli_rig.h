#pragma once

#include "cli/commands.h"
#include "support/engine_rig.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin::testing {

// What one run of the command line gave.
struct CliRun {
    int code = -1;
    std::string out;
    std::string err;
};

// The command line on scratch directories, beside an engine on the same data directory that
// stands for a window; the streams are files, the terminal a flag.
class CliRig : public ::testing::Test {
  public:
    EngineRig rig;
    Engine& window = rig.start();
    std::string tree = rig.scratch / "tree";

    std::string at(std::string_view sub) const { return below(tree, sub); }

    struct Options {
        std::string input;
        bool terminal = false;
        std::function<bool()> stop_requested;
    };

    CliRun cli(std::vector<std::string> args, const Options& options) {
        args.push_back("--data-dir");
        args.push_back(rig.data);
        const std::string in_path = rig.scratch / "stdin";
        const std::string out_path = rig.scratch / "stdout";
        const std::string err_path = rig.scratch / "stderr";
        write_file(native(in_path), options.input);
        cli::Console console;
        console.in = std::fopen(in_path.c_str(), "rb");
        console.out = std::fopen(out_path.c_str(), "wb");
        console.err = std::fopen(err_path.c_str(), "wb");
        console.in_is_terminal = options.terminal;
        console.err_is_terminal = options.terminal;
        console.stop_requested = options.stop_requested;
        CliRun run;
        run.code = cli::run_command_line(args, console);
        for (std::FILE* stream : {console.in, console.out, console.err}) {
            std::fclose(stream);
        }
        run.out = read_file(native(out_path));
        run.err = read_file(native(err_path));
        return run;
    }
    CliRun cli(std::vector<std::string> args) { return cli(std::move(args), Options{}); }

    // Stores the tree through the window, answering OK.
    void window_store() {
        window.Dir1.set_path(tree);
        rig.surface.answers = {Answer::Ok};
        window.Command1_Click();
        ASSERT_TRUE(window.state.store_ok);
    }

    // Checks the tree through the window, keeping everything; the light it ends with.
    Light window_check() {
        window.Dir1.set_path(tree);
        rig.surface.default_answer = Answer::Cancel;
        rig.surface.events.clear();
        window.Command4_Click();
        return rig.surface.light;
    }
};

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

} // namespace arborin::testing
