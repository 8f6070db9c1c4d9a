/*
 * Tests the widget surface on bare widgets. Report bytes must read back exactly, CRLF breaks
 * included, while the pane shows LF-only text; the user's edits become the report, and the view
 * follows the newest line. It also covers one visible status light at a time, a progress value
 * kept exact while the bar widget and the event loop run at frame pace, input blocking, and the
 * text, buttons and answers of the query and error boxes. Each test builds a fresh SurfaceRig
 * whose surface writes to the rig's pane, three labels and bar, with begin_command and end_command
 * around command-time writes.
 */
#include "ui/input_blocker.h"
#include "ui/widget_surface.h"
#include "window_rig.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace arborin::testing {
namespace {

// The surface on widgets of its own, without the window around it.
struct SurfaceRig {
    // The window owns the pane, labels and bar as Qt children; members initialise in declaration
    // order, so the surface is built last from widgets that already exist.
    QWidget window;
    ui::ReportView* pane = new ui::ReportView(&window);
    std::array<QLabel*, 3> lights{new QLabel(&window), new QLabel(&window), new QLabel(&window)};
    QProgressBar* bar = new QProgressBar(&window);
    ui::WidgetSurface surface{{&window, pane, lights, bar}};

    // Uses isHidden rather than isVisible because most tests never show the window, and isVisible
    // would be false for every label then.
    int visible_lights() const {
        return static_cast<int>(
            std::count_if(lights.begin(), lights.end(), [](QLabel* l) { return !l->isHidden(); }));
    }
};

TEST(ReportPane, AppendsKeepCrLfExactlyAndThePaneShowsTheSameText) {
    SurfaceRig rig;
    // Starts from an empty report so every byte read back comes from the appends below.
    rig.surface.replace_report("");
    rig.surface.append_line("first");
    EXPECT_EQ(rig.surface.read_report(), "first\r\n");

    rig.surface.begin_command();
    // A CR and its LF arriving in separate appends must still read back as one CRLF, not as two
    // breaks.
    rig.surface.append_text("second\r");
    rig.surface.append_text("\nthird <b>x</b>");
    // The expected bytes show that kNl ends the line with CRLF.
    rig.surface.append_text(kNl);
    EXPECT_EQ(rig.surface.read_report(), "first\r\nsecond\r\nthird <b>x</b>\r\n");
    rig.surface.end_command();

    // The pane shows LF-only breaks and the markup-like text as plain characters.
    EXPECT_EQ(rig.pane->shown_text(), QString("first\nsecond\nthird <b>x</b>\n"));
    EXPECT_EQ(rig.surface.read_report(), "first\r\nsecond\r\nthird <b>x</b>\r\n");
}

TEST(ReportPane, ThePaneShowsEveryKindOfByteAsTheDisplayedFormAcrossParagraphs) {
    SurfaceRig rig;
    rig.surface.replace_report("");
    rig.surface.begin_command();
    const std::vector<std::string> pieces{"plain name",     "caf\xC3\xA9 \xE9t\xE9",
                                          "a\\xE9\tb",      "bell\x07 del\x7F",
                                          "tab\tin a name", "back\\slash"};
    // Even lines end with a CR and then an LF in its own append, odd lines with one CRLF; both
    // must become the same break. The 150 lines cycle the six pieces 25 times.
    for (int line = 0; line < 150; ++line) {
        rig.surface.append_text(pieces[static_cast<std::size_t>(line) % pieces.size()]);
        rig.surface.append_text(line % 2 == 0 ? "\r" : "\r\n");
        if (line % 2 == 0) {
            rig.surface.append_text("\n");
        }
    }
    rig.surface.end_command();

    const std::string report = rig.surface.read_report();
    // The first 32 bytes are three whole lines of 12, 11 and 9 bytes, the valid UTF-8, the lone E9
    // bytes and the backslash kept untouched.
    EXPECT_EQ(report.substr(0, 32), "plain name\r\ncaf\xC3\xA9 \xE9t\xE9\r\na\\xE9\tb\r\n");
    // What the pane shows must be exactly the displayed form of the bytes read back.
    EXPECT_EQ(rig.pane->shown_text(), ui::to_widget_text(report));
    // The valid UTF-8 shows as the accented letter, while each lone E9 byte shows escaped as
    // backslash x E9.
    EXPECT_TRUE(rig.pane->shown_text().contains(QString::fromUtf8("caf\u00e9 \\xE9t\\xE9\n")));
}

TEST(ReportPane, TheUsersEditsBecomeTheReport) {
    SurfaceRig rig;
    rig.surface.replace_report("line one\r\nline two");
    QPlainTextEdit& editor = rig.pane->begin_editing();
    QTextCursor end(editor.document());
    end.movePosition(QTextCursor::End);
    editor.setTextCursor(end);
    // Keys are sent to the pane itself; the expected report shows they reach the text box begun
    // above.
    QTest::keyClicks(rig.pane, "!");
    QTest::keyClick(rig.pane, Qt::Key_Return);
    QTest::keyClicks(rig.pane, QString::fromUtf8("typed\u00a0here"));

    // Enter comes back as CRLF, and the last line stays unterminated.
    EXPECT_EQ(rig.surface.read_report(), "line one\r\nline two!\r\ntyped\u00a0here");
    // The engine's line continues the user's unterminated last line rather than starting a new
    // one.
    rig.surface.append_line(" and more");
    EXPECT_EQ(rig.surface.read_report(), "line one\r\nline two!\r\ntyped\u00a0here and more\r\n");
    EXPECT_EQ(rig.pane->shown_text().toStdString(),
              "line one\nline two!\ntyped here and more\n"); // nbsp shows as blank
}

TEST(ReportPane, FollowsTheNewestLineUntilTheUserScrollsUp) {
    SurfaceRig rig;
    // A fixed size gives the scroll bar a range, which the assertion below relies on.
    rig.window.resize(300, 200);
    rig.pane->setGeometry(0, 0, 300, 200);
    rig.window.show();
    QScrollBar* scroll = rig.pane->verticalScrollBar();
    const auto append_lines = [&rig](int from, int to) {
        for (int i = from; i < to; ++i) {
            rig.surface.append_line("line " + std::to_string(i));
        }
    };
    rig.surface.replace_report("top\r\n");
    append_lines(0, 500);
    EXPECT_FALSE(rig.pane->editing()); // the engine's lines never make it a text box
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());

    // Scrolled up by the user, the pane stays where the user reads.
    scroll->setValue(10);
    // Five hundred more lines arrive while the user is scrolled up at 10.
    append_lines(500, 1000);
    EXPECT_EQ(scroll->value(), 10);

    // Back at the bottom, it follows again.
    scroll->setValue(scroll->maximum());
    append_lines(1000, 1200);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_TRUE(rig.pane->shown_text().endsWith("line 1199\n"));

    // A command ends with its last line in sight, wherever the user had scrolled.
    rig.surface.begin_command();
    append_lines(1200, 1300);
    // Scrolled up during the command, the pane is still moved to the bottom by end_command.
    scroll->setValue(10);
    rig.surface.end_command();
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST(StatusLight, ExactlyOnePictureShowsTheLastLight) {
    SurfaceRig rig;
    // Each light is paired with the index of the label expected to show it; the repeated Red
    // checks that showing the same light twice still leaves one picture.
    const std::vector<std::pair<Light, int>> sequence{
        {Light::Red, 0}, {Light::Red, 0}, {Light::Green, 2}, {Light::Yellow, 1}, {Light::Green, 2}};
    for (const auto& [light, picture] : sequence) {
        rig.surface.show_light(light);
        EXPECT_EQ(rig.visible_lights(), 1);
        EXPECT_FALSE(rig.lights[static_cast<std::size_t>(picture)]->isHidden());
    }
}

TEST(ProgressBar, ValueIsExactWhileTheWidgetFollowsAtFrameRate) {
    SurfaceRig rig;
    rig.window.show();
    int widget_changes = 0;
    QObject::connect(rig.bar, &QProgressBar::valueChanged, [&] { ++widget_changes; });

    QElapsedTimer clock;
    clock.start();
    rig.surface.begin_command();
    // The value cycles 0 to 100 and back to 0, so after 20000 steps it is 20000 mod 101, which is
    // 2.
    for (int step = 0; step < 20000; ++step) {
        const double value = rig.surface.progress_value();
        rig.surface.set_progress_value(value < 100 ? value + 1 : 0);
    }
    // 20000 steps of a cycle of 101: exact, whatever the widget showed.
    EXPECT_EQ(rig.surface.progress_value(), 20000 % 101);
    const qint64 elapsed = clock.elapsed();
    // At most one widget update per started frame.
    EXPECT_LE(widget_changes, elapsed / view::FramePacer::kFrame.count() + 1);

    rig.surface.set_progress_max(7);
    rig.surface.end_command();
    // The held maximum and value reach the widget when the command ends.
    EXPECT_EQ(rig.bar->maximum(), 7);
    EXPECT_EQ(rig.bar->value(), 20000 % 101);
}

TEST(ProgressBar, FramesLetTheEventLoopRunDuringLongWork) {
    SurfaceRig rig;
    rig.window.show();
    bool timer_ran = false;
    // A zero-delay timer runs only when the event loop does, and this test never runs the loop
    // itself.
    QTimer::singleShot(0, [&] { timer_ran = true; });
    rig.surface.begin_command();
    QElapsedTimer guard;
    guard.start();
    // The 5000 ms guard stops the loop if the surface never lets events through.
    while (!timer_ran && guard.elapsed() < 5000) {
        // Alternates between 1 and 0 so each call changes the value.
        rig.surface.set_progress_value(rig.surface.progress_value() < 100 ? 1 : 0);
    }
    rig.surface.end_command();
    EXPECT_TRUE(timer_ran);
}

TEST(InputBlocker, DropsInputToItsWindowOnlyWhileItLives) {
    QWidget blocked_window;
    auto* blocked = new QPushButton("blocked", &blocked_window);
    QWidget other_window;
    auto* other = new QPushButton("other", &other_window);
    blocked_window.show();
    other_window.show();
    int blocked_clicks = 0;
    int other_clicks = 0;
    QObject::connect(blocked, &QPushButton::clicked, [&] { ++blocked_clicks; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++other_clicks; });

    {
        // The blocker lives only for this block; a click on the other window must still reach its
        // button.
        const ui::InputBlocker blocker(blocked_window);
        QTest::mouseClick(blocked, Qt::LeftButton);
        QTest::keyClick(blocked, Qt::Key_Space);
        QTest::mouseClick(other, Qt::LeftButton);
    }
    EXPECT_EQ(blocked_clicks, 0);
    EXPECT_EQ(other_clicks, 1);

    // Once the blocker is destroyed, the same click reaches the button again.
    QTest::mouseClick(blocked, Qt::LeftButton);
    EXPECT_EQ(blocked_clicks, 1);
}

struct BoxCase {
    BoxAction action;
    Answer expected;
};

class QueryBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QueryBox, AsksWithOkDefaultAndCancelOnEscapeOrClose) {
    SurfaceRig rig;
    rig.window.show();
    // The answerer takes this one action on the box and records what the box showed.
    BoxAnswerer answerer({GetParam().action});
    // The markup in the question must show as plain text, which is checked through the box's
    // format.
    const Answer answer = rig.surface.query("O.K to <b>CREATE</b> archive");

    EXPECT_EQ(answer, GetParam().expected);
    ASSERT_EQ(answerer.seen.size(), 1u);
    const SeenBox& box = answerer.seen[0];
    EXPECT_EQ(box.title, "Query");
    EXPECT_EQ(box.text, "O.K to <b>CREATE</b> archive");
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.default_button, QMessageBox::Ok);
    EXPECT_EQ(box.escape_button, QMessageBox::Cancel);
}

INSTANTIATE_TEST_SUITE_P(Answers, QueryBox,
                         ::testing::Values(BoxCase{BoxAction::Ok, Answer::Ok},
                                           BoxCase{BoxAction::Enter, Answer::Ok},
                                           BoxCase{BoxAction::Cancel, Answer::Cancel},
                                           BoxCase{BoxAction::Escape, Answer::Cancel},
                                           BoxCase{BoxAction::Close, Answer::Cancel}));

TEST(ErrorBox, ShowsTheMessageWordForWordWithTheCauseInSight) {
    SurfaceRig rig;
    rig.window.show();
    BoxAnswerer answerer;
    // The pane text is read when each box opens, to see what is behind it.
    answerer.report = [&rig] { return rig.pane->shown_text().toStdString(); };
    std::string long_cause;
    for (int i = 1; i <= 17; ++i) {
        long_cause += "cannot copy /etc/f" + std::to_string(i) + ".ini\n";
    }
    // Drops the final newline so the cause is exactly 17 lines with no empty one at the end.
    long_cause.pop_back();
    rig.surface.begin_command();
    rig.surface.append_line("written before the box");
    rig.surface.error_box("Files are missing , restore them or save tree again ", "");
    rig.surface.error_box("walk failed", "cannot read /x: <b>Permission</b> denied");
    rig.surface.error_box("Some ini files could not be copied .", long_cause);
    rig.surface.end_command();

    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_EQ(answerer.seen[0].title, "Error");
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.seen[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(answerer.seen[0].text, "Files are missing , restore them or save tree again ");
    EXPECT_TRUE(answerer.seen[0].informative.isEmpty());
    EXPECT_TRUE(answerer.seen[0].detail.isEmpty());
    // A short cause shows in full below the message, as plain text.
    EXPECT_EQ(answerer.seen[1].informative, "cannot read /x: <b>Permission</b> denied");
    EXPECT_TRUE(answerer.seen[1].detail.isEmpty());
    // A long one shows its first lines there and the whole under Show Details.
    const QStringList shown = answerer.seen[2].informative.split('\n');
    // The first 14 lines plus one note line; 17 minus 14 leaves 3 lines under Show Details.
    ASSERT_EQ(shown.size(), 15);
    EXPECT_EQ(shown[0], "cannot copy /etc/f1.ini");
    EXPECT_EQ(shown[13], "cannot copy /etc/f14.ini");
    EXPECT_EQ(shown[14], "... 3 more lines under Show Details");
    EXPECT_EQ(answerer.seen[2].detail.toStdString(), long_cause);
    // The pane behind the box already shows what was written before it.
    EXPECT_EQ(answerer.seen[0].report, "written before the box\n");
}

} // namespace
} // namespace arborin::testing
