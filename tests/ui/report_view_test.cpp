#include "ui/input_blocker.h"
#include "ui/report_pane.h"
#include "ui/report_view.h"
#include "ui/widget_surface.h"
#include "window_rig.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace arborin::testing {
namespace {

// The pane in a window of its own, shown at the pane's size in the main window, with the
// surface that writes to it and the button that comes after it in the tab order.
struct PaneRig {
    QWidget window;
    QPushButton* before = new QPushButton("before", &window);
    ui::ReportView* pane = new ui::ReportView(&window);
    QPushButton* after = new QPushButton("after", &window);
    std::array<QLabel*, 3> lights{new QLabel(&window), new QLabel(&window), new QLabel(&window)};
    QProgressBar* bar = new QProgressBar(&window);
    ui::WidgetSurface surface{{&window, pane, lights, bar}};

    PaneRig() {
        window.resize(440, 240);
        before->setGeometry(0, 0, 80, 30);
        pane->setGeometry(8, 40, 417, 121);
        after->setGeometry(0, 170, 80, 30);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette colours = pane->palette();
        colours.setColor(QPalette::Base, QColor(192, 192, 192));
        pane->setPalette(colours);
        QWidget::setTabOrder(before, pane);
        QWidget::setTabOrder(pane, after);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Writes lines as a command does.
    void run_command_writing(const std::vector<std::string>& lines) {
        surface.begin_command();
        for (const std::string& line : lines) {
            surface.append_line(line);
        }
        surface.end_command();
    }

    // The text as the viewport of the line view or of the text box shows it; the scroll bars
    // count differently (lines, rows).
    QImage picture() const {
        QApplication::processEvents();
        QWidget* shown = pane->editing() ? pane->editor()->viewport() : pane->viewport();
        return shown->grab().toImage();
    }
};

std::vector<std::string> numbered_lines(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i < to; ++i) {
        lines.push_back("/tree/many/f" + std::to_string(i) + ".txt");
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::vector<std::string> pieces; // the first replaces the report, the rest are appended
    QString shown;
};

class PaneLines : public ::testing::TestWithParam<LineCase> {};

// The line view breaks lines where the text box does, shows every byte as the text box does,
// and the text box the user gets is built from the same bytes.
TEST_P(PaneLines, ShowsWhatTheTextBoxShowsForTheSameBytes) {
    PaneRig rig;
    const LineCase& c = GetParam();
    rig.surface.replace_report(c.pieces.front());
    std::string report = c.pieces.front();
    for (std::size_t i = 1; i < c.pieces.size(); ++i) {
        rig.surface.append_text(c.pieces[i]);
        report += c.pieces[i];
    }
    EXPECT_FALSE(rig.pane->editing());
    EXPECT_EQ(rig.pane->shown_text(), c.shown);
    EXPECT_EQ(rig.pane->begin_editing().toPlainText(), c.shown);
    // Nothing was edited: the engine reads the bytes it wrote.
    EXPECT_EQ(rig.surface.read_report(), report);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, PaneLines,
    ::testing::Values(
        LineCase{"empty", {""}, ""}, LineCase{"crlf", {"one\r\ntwo\r\n"}, "one\ntwo\n"},
        LineCase{"lf_and_lone_cr", {"one\ntwo\rthree"}, "one\ntwo\nthree"},
        LineCase{"cr_before_crlf", {"a\r\r\nb\r"}, "a\nb\n"},
        LineCase{"crs_before_lf", {"a\r\r\r\nb"}, "a\n\nb"},
        LineCase{"cr_before_crlf_split_between_appends", {"", "a\r", "\r", "\nb"}, "a\nb"},
        LineCase{"crlf_split_between_appends", {"", "one\r", "\ntwo\r", "\n"}, "one\ntwo\n"},
        LineCase{"escapes_tabs_and_utf8",
                 {"caf\xC3\xA9\t\xE9t\xE9\r\n", "bell\x07 a\\xE9\r\n"},
                 QString::fromUtf8("caf\u00e9\t\\xE9t\\xE9\nbell\\x07 a\\\\xE9\n")},
        LineCase{"empty_lines", {"\r\n\r\n", "\r\n"}, "\n\n\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(PaneLines, AReplacedReportIsShownFromItsTopAndEndsEditing) {
    PaneRig rig;
    rig.run_command_writing(numbered_lines(0, 300));
    QPlainTextEdit& editor = rig.pane->begin_editing();
    QTest::keyClicks(&editor, "typed");
    ASSERT_TRUE(rig.pane->editing());

    rig.surface.replace_report("new report\r\n");
    EXPECT_FALSE(rig.pane->editing());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(rig.pane->shown_text(), "new report\n");
    EXPECT_EQ(rig.pane->verticalScrollBar()->value(), 0);
    // The edits went with the report they were made in.
    EXPECT_EQ(rig.surface.read_report(), "new report\r\n");
}

// Assistive tools read the report from the line view as from the text box, before the user
// enters the pane.
TEST(PaneLines, AssistiveToolsReadTheReportWithoutEnteringThePane) {
    PaneRig rig;
    rig.pane->setAccessibleName(QStringLiteral("Report"));
    rig.surface.replace_report("first\r\nsecond\r\n");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(rig.pane);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Report"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("first\nsecond\n"));
    EXPECT_FALSE(rig.pane->editing());
}

TEST(PaneLines, TheLineViewAndTheTextBoxLookTheSameAtTheTopAndAtTheBottom) {
    PaneRig rig;
    std::vector<std::string> lines = numbered_lines(0, 40);
    lines[3] += " a name long enough to wrap " + std::string(120, 'x') + " and wrap again";
    lines[38] += "\twith a tab and a long tail " + std::string(60, 'y') + " to the end";
    rig.surface.replace_report("archive /tree Exists !\r\n");
    rig.surface.append_text("first\r\n");
    const QImage top = rig.picture();
    rig.run_command_writing(lines);
    const QImage bottom = rig.picture();

    rig.pane->begin_editing();
    EXPECT_EQ(rig.picture(), bottom);

    rig.surface.replace_report("archive /tree Exists !\r\n");
    rig.surface.append_text("first\r\n");
    EXPECT_EQ(rig.picture(), top);
}

TEST(PaneLines, FollowsTheNewestLineInTheTextBoxToo) {
    PaneRig rig;
    rig.run_command_writing(numbered_lines(0, 100));
    const QImage bottom = rig.picture();
    QPlainTextEdit& editor = rig.pane->begin_editing();
    QScrollBar& scroll = *editor.verticalScrollBar();
    EXPECT_EQ(scroll.value(), scroll.maximum());
    EXPECT_EQ(rig.picture(), bottom);

    rig.run_command_writing(numbered_lines(100, 200));
    EXPECT_EQ(scroll.value(), scroll.maximum());
    scroll.setValue(5);
    rig.surface.append_line("while the user reads");
    EXPECT_EQ(scroll.value(), 5);
    EXPECT_TRUE(editor.toPlainText().endsWith("f199.txt\nwhile the user reads\n"));
}

// A line longer than the pane is read whole with the wheel, a row at a time.
TEST(PaneLines, ALongReportWithLinesLongerThanThePaneScrollsByRows) {
    PaneRig rig;
    std::vector<std::string> lines = numbered_lines(0, 20000);
    std::string huge;
    for (int word = 0; word < 400; ++word) {
        huge += "word" + std::to_string(word) + " ";
    }
    lines[10000] = huge;
    rig.run_command_writing(lines);
    QScrollBar& scroll = *rig.pane->verticalScrollBar();
    EXPECT_EQ(rig.pane->line_count(), 20001u);
    EXPECT_EQ(scroll.value(), scroll.maximum());
    EXPECT_TRUE(rig.pane->line_in_sight(20000));
    EXPECT_FALSE(rig.pane->line_in_sight(19000));

    scroll.setValue(10000);
    ASSERT_TRUE(rig.pane->line_in_sight(10000));
    ASSERT_FALSE(rig.pane->line_in_sight(10001)) << "the long line fills the pane";
    const QImage first_rows = rig.picture();
    // A third of a notch: one row.
    QWheelEvent row_down(QPointF(20, 20), rig.pane->viewport()->mapToGlobal(QPointF(20, 20)),
                         QPoint(), QPoint(0, -40), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                         false);
    int rows = 0;
    for (; scroll.value() == 10000 && rows < 1000; ++rows) {
        EXPECT_TRUE(rig.pane->line_in_sight(10000));
        QApplication::sendEvent(rig.pane->viewport(), &row_down);
        if (rows == 0) {
            EXPECT_NE(rig.picture(), first_rows);
        }
    }
    EXPECT_GT(rows, 5) << "the long line is read a row at a time";
    EXPECT_EQ(scroll.value(), 10001);
    EXPECT_TRUE(rig.pane->line_in_sight(10001));
    EXPECT_FALSE(rig.pane->line_in_sight(10000));

    scroll.setValue(0);
    EXPECT_TRUE(rig.pane->line_in_sight(0));
    EXPECT_TRUE(rig.pane->shown_text().startsWith("/tree/many/f0.txt\n"));

    // Made smaller at the bottom, the pane keeps the last line in sight.
    rig.pane->resize(417, 240);
    scroll.setValue(scroll.maximum());
    rig.pane->resize(300, 121);
    EXPECT_EQ(scroll.value(), scroll.maximum());
    EXPECT_TRUE(rig.pane->line_in_sight(20000));
}

QString line_at(QTextCursor cursor) {
    cursor.select(QTextCursor::LineUnderCursor);
    return cursor.selectedText();
}

// The user's first click, key, Tab or context menu makes the pane a text box, with the same
// lines in sight; the engine's writes never do.
TEST(PaneEditing, AClickPutsTheCaretOnTheLineClicked) {
    PaneRig rig;
    rig.run_command_writing(numbered_lines(0, 500));
    rig.pane->verticalScrollBar()->setValue(200);
    ASSERT_TRUE(rig.pane->line_in_sight(200));

    const int row_height = rig.pane->fontMetrics().lineSpacing();
    QTest::mouseClick(rig.pane->viewport(), Qt::LeftButton, {}, QPoint(40, row_height * 2 + 2));

    ASSERT_TRUE(rig.pane->editing());
    const QPlainTextEdit& editor = *rig.pane->editor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.hasFocus());
    EXPECT_EQ(line_at(editor.cursorForPosition(QPoint(5, 2))), "/tree/many/f200.txt");
    EXPECT_EQ(line_at(editor.textCursor()), "/tree/many/f202.txt");
    EXPECT_EQ(rig.surface.read_report().substr(0, 19), "/tree/many/f0.txt\r\n");
}

TEST(PaneEditing, TabEntersTheTextBoxAndLeavesItForTheNextControl) {
    PaneRig rig;
    rig.surface.replace_report("one\r\ntwo\r\n");
    rig.before->setFocus();
    QTest::keyClick(rig.before, Qt::Key_Tab);
    ASSERT_TRUE(rig.pane->editing());
    EXPECT_EQ(QApplication::focusWidget(), rig.pane->editor());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), rig.after);
    QTest::keyClick(rig.after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), rig.pane->editor());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), rig.before);

    // A new report brings the line view back, and the focus stays in the pane.
    QTest::keyClick(rig.before, Qt::Key_Tab);
    rig.surface.replace_report("three\r\n");
    EXPECT_FALSE(rig.pane->editing());
    EXPECT_EQ(QApplication::focusWidget(), rig.pane);
    QTest::keyClick(rig.pane, Qt::Key_End);
    EXPECT_TRUE(rig.pane->editing());
    EXPECT_EQ(rig.pane->editor()->textCursor().position(), 5);
}

TEST(PaneEditing, TheContextMenuAndDraggedTextGoToTheTextBox) {
    PaneRig rig;
    rig.surface.replace_report("one\r\n");
    QPoint asked_at(-1, -1);
    rig.pane->on_context_menu = [&](const QPoint& at) { asked_at = at; };
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(30, 10),
                           rig.pane->viewport()->mapToGlobal(QPoint(30, 10)));
    QApplication::sendEvent(rig.pane->viewport(), &menu);
    ASSERT_TRUE(rig.pane->editing());
    EXPECT_EQ(rig.pane->editor()->viewport()->mapToGlobal(asked_at),
              rig.pane->viewport()->mapToGlobal(QPoint(30, 10)));

    rig.surface.replace_report("two\r\n");
    QMimeData text;
    text.setText("dropped");
    QDragEnterEvent drag(QPoint(30, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rig.pane->viewport(), &drag);
    EXPECT_TRUE(rig.pane->editing());
}

// Whatever the bytes, the text box gives back exactly what the engine wrote, and an edit
// changes only what was edited.
TEST(PaneEditing, WhatTheEngineReadsBackIsTheReportWithTheUsersEditOnly) {
    PaneRig rig;
    const std::string report = "caf\xC3\xA9 \xE9t\xE9\r\n"
                               "a\\xE9\tb\\\\x c\xC2\xA0"
                               "d\r\n"
                               "bell\x07 del\x7F\r\n";
    rig.surface.replace_report(report.substr(0, 10));
    rig.surface.append_text(report.substr(10));
    rig.run_command_writing(numbered_lines(0, 50));
    const std::string written = rig.surface.read_report();

    QPlainTextEdit& editor = rig.pane->begin_editing();
    EXPECT_EQ(rig.surface.read_report(), written) << "a text box not edited changes nothing";
    QTextCursor end(editor.document());
    end.movePosition(QTextCursor::End);
    editor.setTextCursor(end);
    QTest::keyClicks(&editor, "!");
    EXPECT_EQ(rig.surface.read_report(), written + "!");

    // The engine goes on after the user's text.
    rig.run_command_writing({"after the edit"});
    EXPECT_EQ(rig.surface.read_report(), written + "!after the edit\r\n");
}

// During a command the pane takes no click or key, but scrolls.
// During a command the pane takes no click or key, but scrolls, as the text box does once
// the user has begun to edit.
TEST(PaneEditing, DuringACommandOnlyScrollingReachesThePane) {
    PaneRig rig;
    rig.run_command_writing(numbered_lines(0, 200));
    const auto scroll_up_on = [](QWidget* viewport) {
        QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    };
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "text box" : "line view");
        if (editing) {
            rig.pane->begin_editing();
        }
        QScrollBar& scroll = rig.pane->shown_scroll_bar();
        ASSERT_EQ(scroll.value(), scroll.maximum());
        QWidget* viewport = editing ? rig.pane->editor()->viewport() : rig.pane->viewport();
        const std::string report = rig.surface.read_report();
        rig.surface.begin_command();
        {
            const ui::InputBlocker blocker(rig.window, rig.pane);
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, 20));
            QTest::keyClicks(viewport, "typed");
            EXPECT_EQ(rig.pane->editing(), editing);
            scroll_up_on(viewport);
            EXPECT_LT(scroll.value(), scroll.maximum());
        }
        rig.surface.end_command();
        EXPECT_EQ(rig.surface.read_report(), report);
        EXPECT_EQ(scroll.value(), scroll.maximum()) << "a command ends with its last line in sight";
    }
}

} // namespace
} // namespace arborin::testing
