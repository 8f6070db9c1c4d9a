/*
 * Checks CommandRunner and ListWatch. RunnerRig starts an engine and gives the runner a frame
 * whose start and end callbacks write "started" and "ended" into steps, so the tests can check
 * that order against the command's own steps. The runner tests show three things: a run started
 * inside a running command is refused, a throw that escapes a command becomes an Error box while
 * the frame still ends, and the runner accepts the next command afterwards. The ListWatch test
 * alternates moves() and shown(), so each move is measured against the last state that was shown.
 */
#include "core/command_runner.h"
#include "core/list_watch.h"
#include "support/engine_rig.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

struct RunnerRig : EngineRig {
    std::vector<std::string> steps;
    std::unique_ptr<CommandRunner> runner;

    RunnerRig() {
        // start() has to run before the runner is built, because the runner is made on *engine.
        start();
        runner = std::make_unique<CommandRunner>(
            *engine, CommandRunner::Frame{.started = [this] { steps.push_back("started"); },
                                          .ended = [this] { steps.push_back("ended"); }});
    }
};

TEST(CommandRunner, RunsOneCommandAtATimeInsideTheWindowsFrame) {
    RunnerRig rig;
    bool inner_ran = true;
    // The outer run still returns true even though the inner run inside it is refused.
    const bool ran = rig.runner->run([&](Engine&) {
        rig.steps.push_back("command");
        EXPECT_TRUE(rig.runner->running());
        // A click delivered from inside a box while the command waits on it.
        inner_ran = rig.runner->run([&](Engine&) { rig.steps.push_back("inner"); });
    });
    EXPECT_TRUE(ran);
    // The refused run returns false and its body never runs, so "inner" is absent from the
    // expected steps.
    EXPECT_FALSE(inner_ran);
    EXPECT_FALSE(rig.runner->running());
    EXPECT_EQ(rig.steps, (std::vector<std::string>{"started", "command", "ended"}));
}

TEST(CommandRunner, AFailureThatEscapedACommandIsToldAndTheNextCommandRuns) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> command;
        std::string cause;
    };
    // The second case throws an int rather than an exception object, so there is no message to
    // pass on and the detail is the fixed text "unknown failure".
    const std::vector<Case> cases = {
        {"exception", [](Engine&) { throw std::runtime_error("out of memory"); }, "out of memory"},
        {"anything else", [](Engine&) { throw 42; }, "unknown failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh rig, so exactly one box is expected.
        RunnerRig rig;
        EXPECT_TRUE(rig.runner->run(c.command));
        ASSERT_EQ(rig.surface.boxes.size(), 1u);
        EXPECT_EQ(rig.surface.boxes[0].message, "The command could not be finished .");
        EXPECT_EQ(rig.surface.boxes[0].detail, c.cause);
        // "ended" is still recorded after the command threw, so the frame closes on failure as
        // well.
        EXPECT_EQ(rig.steps.back(), "ended");
        EXPECT_FALSE(rig.engine->state.busy);
        // Passing a member function pointer that then succeeds shows that the runner did not stay
        // marked as running.
        EXPECT_TRUE(rig.runner->run(&Engine::Command5_Click));
    }
}

TEST(ListWatch, TellsWhichListMovedAndNothingOnceShown) {
    EngineRig rig;
    fs::create_directories(fs::path(rig.data) / "sub");
    DirList dirs(rig.platform);
    FileList files(rig.platform);
    dirs.start_at(rig.data);
    files.start_at(rig.data);
    ListWatch watch;
    // Before the first shown() there is nothing to compare with, so the directory counts as moved.
    EXPECT_TRUE(watch.moves(dirs, files).directory) << "nothing was shown yet";
    watch.shown(dirs, files);
    EXPECT_FALSE(watch.moves(dirs, files).any());

    // Changing only the selected index moves the highlight and neither list.
    dirs.set_list_index(0);
    ListMoves moves = watch.moves(dirs, files);
    EXPECT_TRUE(moves.highlight);
    EXPECT_FALSE(moves.directory || moves.files);
    watch.shown(dirs, files);

    files.set_pattern("*.txt");
    moves = watch.moves(dirs, files);
    EXPECT_TRUE(moves.files);
    EXPECT_FALSE(moves.directory || moves.highlight);
    watch.shown(dirs, files);

    // The same directory read again is a move: its entries may differ now.
    dirs.refresh();
    EXPECT_TRUE(watch.moves(dirs, files).directory);
    watch.shown(dirs, files);

    // A directory shown unread moves again when it is first read.
    dirs.open_to_show(rig.data + "/sub");
    watch.shown(dirs, files);
    EXPECT_EQ(dirs.list_count(), 0u);
    EXPECT_TRUE(watch.moves(dirs, files).directory);
}

} // namespace
} // namespace arborin::testing
