#include "view/frame_pacer.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace arborin::view {
namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

// A text box, a bar and a window that record what they were given. Time passes only when
// the test moves the clock, or while the text box takes a piece, when it is made slow.
struct RecordingDrawing final : PacedDrawing {
    Time now{};
    std::chrono::milliseconds text_box_cost{0};

    std::string shown;               // the text box's text
    std::vector<std::string> pieces; // what it got, piece by piece ("=" marks a whole text)
    std::vector<Time> shown_at;      // when the text box started taking each piece
    std::vector<std::pair<int, int>> bars;
    int frames = 0;   // presented at a frame of a running command
    int complete = 0; // presented complete
    int paints = 0;

    void show_whole_report(std::string_view report) override {
        shown.assign(report);
        pieces.push_back("=" + std::string(report));
        shown_at.push_back(now);
        now += text_box_cost;
    }
    void show_appended_report(std::string_view piece) override {
        shown.append(piece);
        pieces.emplace_back(piece);
        shown_at.push_back(now);
        now += text_box_cost;
    }
    void show_bar(int value, int maximum) override { bars.emplace_back(value, maximum); }
    void present(bool at_frame) override { ++(at_frame ? frames : complete); }
    void paint_now() override { ++paints; }
};

struct PacerRig {
    RecordingDrawing drawing;
    FramePacer pacer{drawing, [this] { return drawing.now; }};

    void wait(std::chrono::milliseconds span) { drawing.now += span; }
};

TEST(FramePacer, BetweenCommandsEveryChangeShowsAtOnce) {
    PacerRig rig;
    rig.pacer.replace_report("help\r\n");
    rig.pacer.append_report_line("archive DATA.3 Exists !", "\r\n");
    rig.pacer.append_report("tail");
    EXPECT_EQ(rig.drawing.pieces,
              (std::vector<std::string>{"=help\r\n", "archive DATA.3 Exists !\r\n", "tail"}));
    EXPECT_EQ(rig.pacer.report(), "help\r\narchive DATA.3 Exists !\r\ntail");

    rig.pacer.set_progress_max(40);
    rig.pacer.set_progress_value(10);
    EXPECT_EQ(rig.drawing.bars.back(), std::make_pair(10, 40));

    rig.pacer.repaint();
    EXPECT_EQ(rig.drawing.paints, 1);
    EXPECT_EQ(rig.drawing.complete, 2); // the replace and the repaint
    EXPECT_EQ(rig.drawing.frames, 0);
}

TEST(FramePacer, DuringACommandTheWindowFollowsOncePerFrameAndCompletelyAtItsEnd) {
    PacerRig rig;
    rig.pacer.replace_report("");
    rig.pacer.begin_command();
    // A step a millisecond for a second: a line and a bar step each.
    for (int step = 1; step <= 1000; ++step) {
        rig.wait(1ms);
        rig.pacer.append_report_line("redundant File /t/f" + std::to_string(step), "\r\n");
        rig.pacer.set_progress_value(step / 10.0);
    }
    // A frame when 33 ms have passed since the last one, never more often.
    EXPECT_EQ(rig.drawing.frames, 1000 / 33);
    EXPECT_EQ(rig.drawing.pieces.size(), 1u + 1000 / 33);
    EXPECT_NE(rig.drawing.shown, rig.pacer.report()); // the last lines wait for a frame

    rig.pacer.end_command();
    EXPECT_EQ(rig.drawing.shown, rig.pacer.report());
    EXPECT_EQ(rig.drawing.bars.back(), std::make_pair(100, 100));
    EXPECT_EQ(rig.drawing.complete, 2);
    EXPECT_FALSE(rig.pacer.command_running());
}

TEST(FramePacer, ACarriageReturnAtAFrameWaitsForItsLineFeed) {
    PacerRig rig;
    rig.pacer.begin_command();
    rig.wait(40ms);
    rig.pacer.append_report("first\r");
    EXPECT_EQ(rig.drawing.shown, "first");
    rig.wait(40ms);
    rig.pacer.append_report("\nsecond\r");
    EXPECT_EQ(rig.drawing.shown, "first\r\nsecond");
    // A box shows the report as it is, the lone CR included.
    rig.pacer.follow_now();
    EXPECT_EQ(rig.drawing.shown, "first\r\nsecond\r");
    rig.pacer.end_command();
    EXPECT_EQ(rig.drawing.pieces, (std::vector<std::string>{"first", "\r\nsecond", "\r"}));
}

TEST(FramePacer, AReplacedReportIsShownFromItsTopAtTheNextFrameWithWhatFollowedAppended) {
    PacerRig rig;
    rig.pacer.replace_report("old report\r\n");
    rig.pacer.begin_command();
    rig.wait(5ms);
    rig.pacer.append_report("lost line\r\n");
    rig.pacer.replace_report("new\r\n");
    rig.pacer.append_report("more\r\n");
    EXPECT_EQ(rig.drawing.shown, "old report\r\n");
    rig.wait(40ms);
    rig.pacer.repaint();
    EXPECT_EQ(rig.drawing.pieces,
              (std::vector<std::string>{"=old report\r\n", "=new\r\n", "more\r\n"}));
    rig.pacer.end_command();
    EXPECT_EQ(rig.drawing.shown, "new\r\nmore\r\n");
}

TEST(FramePacer, AReportCostlyToShowIsShownLessOftenWhileTheBarKeepsTheFrameRate) {
    PacerRig rig;
    rig.drawing.text_box_cost = 20ms; // a text box that slows down as its text grows
    rig.pacer.begin_command();
    for (int step = 1; step <= 1000; ++step) {
        rig.wait(1ms);
        rig.pacer.append_report_line("line", "\r\n");
        rig.pacer.set_progress_value(step % 100);
    }
    // Every frame moves the bar; the report waits four times its cost between showings.
    const auto& at = rig.drawing.shown_at;
    ASSERT_GE(at.size(), 5u);
    for (std::size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 80ms) << "showing " << i;
    }
    EXPECT_GE(rig.drawing.frames, 2 * static_cast<int>(at.size()) - 2);
    EXPECT_EQ(rig.drawing.bars.size(), static_cast<std::size_t>(rig.drawing.frames));
    rig.pacer.end_command();
    EXPECT_EQ(rig.drawing.shown, rig.pacer.report());
}

TEST(FramePacer, ABoxShowsTheStateReachedAndStartsTheFrameAnew) {
    PacerRig rig;
    rig.pacer.begin_command();
    rig.wait(10ms);
    rig.pacer.append_report_line("Missing Dir /t/a", "\r\n");
    rig.pacer.set_progress_value(7);
    rig.pacer.follow_now();
    EXPECT_EQ(rig.drawing.shown, "Missing Dir /t/a\r\n");
    EXPECT_EQ(rig.drawing.bars.back(), std::make_pair(7, 100));
    EXPECT_EQ(rig.drawing.complete, 1);

    rig.wait(500ms); // the user reads the box
    rig.pacer.restart_frame_clock();
    rig.wait(20ms);
    rig.pacer.append_report_line("/t/b Deleted", "\r\n");
    EXPECT_EQ(rig.drawing.frames, 0);
    rig.wait(13ms);
    rig.pacer.append_report_line("/t/c Deleted", "\r\n");
    EXPECT_EQ(rig.drawing.frames, 1);
    EXPECT_EQ(rig.drawing.shown, rig.pacer.report());
}

TEST(FramePacer, TheUsersTextReplacesWhatWasShownAndKeepsWhatWasNot) {
    PacerRig rig;
    rig.pacer.replace_report("line one\r\nline two");
    rig.pacer.adopt_shown_report("line one\r\nline 2!");
    rig.pacer.append_report(" and more\r\n");
    EXPECT_EQ(rig.pacer.report(), "line one\r\nline 2! and more\r\n");
    EXPECT_EQ(rig.drawing.pieces.back(), " and more\r\n");

    // During a command the text box may lack the last lines: they stay after the user's text.
    rig.pacer.begin_command();
    rig.wait(1ms);
    rig.pacer.append_report("unshown\r\n");
    rig.pacer.adopt_shown_report("edited\r\n");
    EXPECT_EQ(rig.pacer.report(), "edited\r\nunshown\r\n");
    rig.pacer.end_command();
    EXPECT_EQ(rig.drawing.pieces.back(), "unshown\r\n");
}

struct BarCase {
    double value;
    double max;
    std::pair<int, int> shown;
};

class FramePacerBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(FramePacerBar, ShowsTheExactValuesRoundedIntoTheBarsRange) {
    PacerRig rig;
    rig.pacer.set_progress_max(GetParam().max);
    rig.pacer.set_progress_value(GetParam().value);
    EXPECT_EQ(rig.drawing.bars.back(), GetParam().shown);
    EXPECT_EQ(rig.pacer.progress_value(), GetParam().value);
    EXPECT_EQ(rig.pacer.progress_max(), GetParam().max);
}

INSTANTIATE_TEST_SUITE_P(Values, FramePacerBar,
                         ::testing::Values(BarCase{12.4, 40, {12, 40}}, BarCase{12.5, 40, {13, 40}},
                                           BarCase{150, 100, {100, 100}},
                                           BarCase{-3, 100, {0, 100}}, BarCase{0.7, 0, {1, 1}},
                                           BarCase{5, 0.2, {1, 1}}));

} // namespace
} // namespace arborin::view
