/*
 * Checks the main window itself on scratch directories: its start state, design geometry, fonts
 * and tab order, its layout at different outer sizes, and how Dir1 clicks, Help and a running
 * command behave. Each test builds its own WindowRig; start alone creates the window unshown, so
 * design geometry is seen before the layout runs, while show waits until the window is exposed.
 * Expected places come from the view layout rules, fed with the design rectangles rounded to whole
 * pixels, and are compared with the widgets' pixel geometry.
 */
#include "ui/twips.h"
#include "ui/widget_surface.h"
#include "view/help_text.h"
#include "view/layout.h"
#include "window_rig.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace arborin::testing {
namespace {

using view::kHelpText;

TEST(MainWindow, StartsWithTheManualTheYellowLightAnEmptyBarAndFocusInDir1) {
    WindowRig rig;
    rig.show();
    auto* text1 = rig.control<ui::ReportView>("Text1");
    const auto* bar = rig.control<QProgressBar>("ProgressBar1");

    EXPECT_EQ(rig.window->objectName(), "arborin1");
    EXPECT_EQ(rig.window->windowTitle(), "Arborin");
    EXPECT_FALSE(rig.window->windowIcon().isNull());
    EXPECT_EQ(rig.report(), kHelpText);
    EXPECT_EQ(rig.window->engine().state.help_text, kHelpText);
    // The report is held in the engine's form and compared with the widget's text only after
    // to_widget_text converts it.
    EXPECT_EQ(text1->shown_text(), ui::to_widget_text(kHelpText));
    // Scrolled to the top, so the manual opens at its first line.
    EXPECT_EQ(text1->verticalScrollBar()->value(), 0);
    EXPECT_EQ(rig.light(), "yellow");
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(rig.window->focusWidget(), rig.dir1());
    // The lists stand on the working directory, which is highlighted.
    EXPECT_EQ(rig.window->engine().Dir1.path(), rig.data);
    // The current row is the working directory's own entry, named "data".
    EXPECT_EQ(rig.dir1()->currentIndex().data().toString(), "data");
    // No directory has been opened yet, so there is no archive name.
    EXPECT_TRUE(rig.window->engine().state.archive_name.empty());
}

TEST(MainWindow, ControlsHaveTheirDesignPlacesCaptionsAndFonts) {
    WindowRig rig;
    rig.start(); // not shown: the layout has not run yet
    struct Design {
        const char* name;
        QRect pixels;
        const char* caption;
    };
    // Design rectangles in pixels; the three lights share one place, stacked on each other.
    const std::vector<Design> design{
        {"Dir1", {8, 8, 281, 182}, nullptr},
        {"File1", {296, 8, 129, 121}, nullptr},
        {"Image1", {304, 152, 34, 34}, nullptr},
        {"Image2", {304, 152, 34, 34}, nullptr},
        {"Image3", {304, 152, 34, 34}, nullptr},
        {"Command5", {352, 152, 41, 29}, "Help"},
        {"Text1", {8, 200, 417, 121}, nullptr},
        {"ProgressBar1", {8, 328, 417, 25}, nullptr},
        {"Command1", {8, 360, 97, 25}, "Store Tree"},
        {"Command4", {112, 360, 97, 25}, "ScanTree"},
        {"Command2", {216, 360, 97, 25}, "Store system"},
        {"Command3", {320, 360, 97, 25}, "Scan system"},
    };
    for (const Design& control : design) {
        SCOPED_TRACE(control.name);
        const auto* widget = rig.control<QWidget>(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), control.pixels);
        if (control.caption != nullptr) {
            // The ampersand marks the letter Alt presses the button with, shown underlined.
            EXPECT_EQ(rig.button(control.name)->text().remove(QLatin1Char('&')), control.caption);
        }
    }
    // The window's own design rectangle, checked before it is shown.
    EXPECT_EQ(rig.window->geometry(), QRect(62, 93, 442, 406));

    for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
        // Only the four command buttons are held to 7.8 point bold; Command5 is not checked here.
        EXPECT_DOUBLE_EQ(rig.button(name)->font().pointSizeF(), 7.8) << name;
        EXPECT_TRUE(rig.button(name)->font().bold()) << name;
    }
    auto* text1 = rig.control<ui::ReportView>("Text1");
    EXPECT_DOUBLE_EQ(text1->font().pointSizeF(), 9.6);
    EXPECT_FALSE(text1->font().bold());
    EXPECT_EQ(text1->font().styleHint(), QFont::SansSerif);
    EXPECT_EQ(text1->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The text box it becomes for the user looks the same.
    const QPlainTextEdit& editor = text1->begin_editing();
    EXPECT_EQ(editor.font(), text1->font());
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_FALSE(editor.isReadOnly());
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(editor.geometry(), text1->rect());
    EXPECT_EQ(editor.accessibleName(), text1->accessibleName());
    EXPECT_FALSE(rig.control<QProgressBar>("ProgressBar1")->isTextVisible());
}

TEST(MainWindow, TabOrderFollowsTheTabIndexes) {
    WindowRig rig;
    rig.start();
    // Only these names are collected, each at its first appearance, so other widgets in the focus
    // chain, such as list viewports, do not change the order.
    const QStringList expected{"Dir1",     "Command1", "File1",    "Command3", "ProgressBar1",
                               "Command4", "Text1",    "Command2", "Command5"};
    QStringList chain;
    QWidget* widget = rig.dir1();
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName())) {
            chain << widget->objectName();
        }
        // The walk goes once round the chain and stops on coming back to Dir1; the do-while lets
        // it leave Dir1 before the test is made.
        widget = widget->nextInFocusChain();
    } while (widget != rig.dir1());
    EXPECT_EQ(chain, expected);
}

// The controls' places in pixels as the layout rules give them for the window's outer size.
view::WindowLayout expected_places(const QSize& outer) {
    view::WindowLayout current = view::design_layout();
    // The lights are given their 34-pixel size in twips.
    current.lights.width = current.lights.height = ui::to_twips(34);
    // These design places go through pixels and back, so each expected value carries the same
    // whole-pixel rounding as the widgets.
    for (view::TwipRect* place : {&current.dir1, &current.file1, &current.command5,
                                  &current.progress_bar1, &current.command1}) {
        *place = ui::to_twips(ui::to_pixels(*place));
    }
    // snap_to_pixels is passed so the computed places land on whole pixels before they are
    // compared.
    return view::layout(ui::to_twips(outer.width()), ui::to_twips(outer.height()), current,
                        ui::snap_to_pixels);
}

void expect_laid_out(const WindowRig& rig, const QSize& outer) {
    const view::WindowLayout l = expected_places(outer);
    const std::vector<std::pair<const char*, view::TwipRect>> places{
        {"Dir1", l.dir1},
        {"File1", l.file1},
        {"Command5", l.command5},
        {"Text1", l.text1},
        {"ProgressBar1", l.progress_bar1},
        {"Command1", l.command1},
        {"Command4", l.command4},
        {"Command2", l.command2},
        {"Command3", l.command3}};
    for (const auto& [name, place] : places) {
        EXPECT_EQ(rig.control<QWidget>(name)->geometry(), ui::to_pixels(place)) << name;
    }
    for (const char* name : {"Image1", "Image2", "Image3"}) {
        // Only the lights' top-left comes from the layout; their size stays 34 by 34 pixels.
        EXPECT_EQ(rig.control<QWidget>(name)->geometry(),
                  QRect(ui::to_pixels(l.lights.left), ui::to_pixels(l.lights.top), 34, 34))
            << name;
    }
}

TEST(MainWindow, LayoutFollowsTheOuterSizeButNotWhileMinimised) {
    WindowRig rig;
    rig.show();
    expect_laid_out(rig, rig.window->frameGeometry().size());

    rig.window->resize(700, 560);
    // processEvents lets the resize reach the window's layout before geometry is read.
    QApplication::processEvents();
    expect_laid_out(rig, rig.window->frameGeometry().size());

    rig.window->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(rig.window->isMinimized());
    // Taken while minimised: neither the resize nor a direct apply_layout call may move the
    // controls then.
    const QRect dir1_before = rig.dir1()->geometry();
    const QRect bar_before = rig.control<QWidget>("ProgressBar1")->geometry();
    rig.window->resize(520, 450);
    QApplication::processEvents();
    rig.window->apply_layout();
    EXPECT_EQ(rig.dir1()->geometry(), dir1_before);
    EXPECT_EQ(rig.control<QWidget>("ProgressBar1")->geometry(), bar_before);

    // Back to normal, the layout must follow the latest outer size.
    rig.window->showNormal();
    QApplication::processEvents();
    expect_laid_out(rig, rig.window->frameGeometry().size());
}

TEST(MainWindow, CannotBeMadeSmallerThanTheLayoutAllows) {
    WindowRig rig;
    rig.show();
    // A 10 by 10 request must be clamped: no child gets a negative size, and the frame stays at
    // least the minimum outer size.
    rig.window->resize(10, 10);
    QApplication::processEvents();
    for (QWidget* child :
         rig.window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        EXPECT_GE(child->width(), 0) << child->objectName().toStdString();
        EXPECT_GE(child->height(), 0) << child->objectName().toStdString();
    }
    const view::TwipSize smallest = view::minimum_outer_size();
    // Compared in twips, the unit minimum_outer_size gives.
    EXPECT_GE(ui::to_twips(rig.window->frameGeometry().width()), smallest.width);
    EXPECT_GE(ui::to_twips(rig.window->frameGeometry().height()), smallest.height);
}

TEST(MainWindow, HelpBringsBackTheManualAndTouchesNothingElse) {
    WindowRig rig;
    make_tree(rig.data + "/tree", {"a.txt"});
    rig.show();
    rig.double_click_dir1("tree");
    // A tree without a stored archive opens red, and the manual is replaced by a report.
    ASSERT_EQ(rig.light(), "red");
    ASSERT_NE(rig.report(), kHelpText);
    // Text typed over the report goes too.
    auto* text1 = rig.control<ui::ReportView>("Text1");
    // Typing into the report changes its text; Help must replace that with the manual as well.
    QTest::keyClicks(text1, "typed by the user");
    const std::string path_before = rig.window->engine().Dir1.path();
    const std::string archive_before = rig.window->engine().state.archive_name;

    QTest::mouseClick(rig.button("Command5"), Qt::LeftButton);

    EXPECT_EQ(rig.report(), kHelpText);
    EXPECT_EQ(text1->shown_text(), ui::to_widget_text(kHelpText));
    EXPECT_EQ(rig.light(), "red");
    EXPECT_EQ(rig.window->engine().Dir1.path(), path_before);
    EXPECT_EQ(rig.window->engine().state.archive_name, archive_before);
    EXPECT_EQ(rig.control<QProgressBar>("ProgressBar1")->value(), 0);
}

TEST(MainWindow, SingleClickOnlyHighlightsWhileEnterAndDoubleClickOpen) {
    WindowRig rig;
    make_tree(rig.data + "/one", {"inner/"});
    make_tree(rig.data + "/two", {"x.txt"});
    rig.show();
    const Engine& engine = rig.window->engine();

    // A single click moves only the highlighted entry, list_index; the path and the report stay.
    rig.click_dir1("two");
    EXPECT_EQ(engine.Dir1.path(), rig.data);
    EXPECT_EQ(engine.Dir1.list(engine.Dir1.list_index()), rig.data + "/two");
    EXPECT_EQ(rig.report(), kHelpText);

    // Return opens the highlighted directory, and list_index then goes back to -1.
    QTest::keyClick(rig.dir1(), Qt::Key_Return);
    EXPECT_EQ(engine.Dir1.path(), rig.data + "/two");
    EXPECT_EQ(engine.Dir1.list_index(), -1);
    EXPECT_EQ(rig.dir1()->currentIndex().data().toString(), "two");
    EXPECT_EQ(rig.control<QListView>("File1")->model()->index(0, 0).data().toString(), "x.txt");

    // Up through an ancestor and down again by double-clicks.
    rig.double_click_dir1("data");
    EXPECT_EQ(engine.Dir1.path(), rig.data);
    rig.double_click_dir1("one");
    EXPECT_EQ(engine.Dir1.path(), rig.data + "/one");
    EXPECT_GE(rig.dir1_row("inner"), 0);
    // Opening a directory without an archive reports it not found.
    EXPECT_EQ(rig.report(), "archive " + engine.state.archive_name + " Not found !");
}

TEST(MainWindow, OpeningADirectoryThatIsGoneShowsAnErrorBox) {
    WindowRig rig;
    make_tree(rig.data + "/gone", {"a.txt"});
    rig.show();
    // Removed after show, so Dir1 still lists it but opening it fails.
    fs::remove_all(rig.data + "/gone");
    // No script: the error box gets the fallback, Ok.
    BoxAnswerer answerer;

    rig.double_click_dir1("gone");

    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, "Error");
    EXPECT_EQ(answerer.seen[0].text.toStdString(),
              "The directory " + rig.data + "/gone cannot be opened .");
    EXPECT_FALSE(answerer.seen[0].informative.isEmpty());
    // A failed open leaves the path and the report as they were.
    EXPECT_EQ(rig.window->engine().Dir1.path(), rig.data);
    EXPECT_EQ(rig.report(), kHelpText);
}

TEST(MainWindow, WhileACommandRunsItRefusesToCloseAndStartsNoOtherCommand) {
    WindowRig rig;
    make_tree(rig.data + "/tree", {"a.txt"});
    rig.show();
    rig.double_click_dir1("tree");
    const std::string opened_report = rig.report();
    bool closed_during_command = true;
    BoxAnswerer answerer({BoxAction::Cancel});
    // Runs inside the Store Tree prompt's modal loop, while the command is still running.
    answerer.while_open = [&](const SeenBox&) {
        EXPECT_TRUE(rig.window->command_running());
        closed_during_command = rig.window->close();
        rig.button("Command5")->click(); // Help, from inside the Store Tree prompt
    };

    // click() returns only after the prompt is answered Cancel, because the prompt's loop runs
    // within it.
    rig.button("Command1")->click();

    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_FALSE(closed_during_command);
    EXPECT_TRUE(rig.window->isVisible());
    EXPECT_EQ(rig.report(), opened_report); // Help did not run
    EXPECT_FALSE(rig.window->command_running());
    // Once the command has ended, closing succeeds.
    EXPECT_TRUE(rig.window->close());
}

} // namespace
} // namespace arborin::testing
