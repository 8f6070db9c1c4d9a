/*
 * Checks how the window shows names that are not valid UTF-8 and how it saves them. It also covers
 * button captions at the smallest window size, keyboard access, tooltips and accessible names, the
 * highlight without focus, dropped folders, and reading the disk again on activation. Names go
 * through ui::to_display and ui::from_display, which must undo each other for any byte string.
 * Keyboard tests call activate before sending keys, since shortcuts reach only the active window.
 * BoxAnswerer scripts or observes each message box a command opens. Two tests also save pictures
 * of the window at chosen points.
 */
#include "point_pictures.h"
#include "ui/display_text.h"
#include "ui/report_view.h"
#include "view/help_text.h"
#include "window_rig.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <gtest/gtest.h>

namespace arborin::testing {
namespace {

TEST(DisplayText, EveryByteStringShowsDistinctlyAndComesBack) {
    struct Case {
        const char* name;
        std::string bytes;
        QString shown;
    };
    // Each case pins a byte string to its shown form. Bytes that are invalid or control bytes
    // become a backslash, x and two upper-case hex digits, while tab, CR and LF pass through. A
    // backslash already followed by x is doubled, so an escape typed into a name stays distinct
    // from a real one, while a lone backslash is left alone.
    const std::vector<Case> cases{
        {"plain", "plain name.txt", "plain name.txt"},
        {"valid UTF-8", "\xc3\xa9t\xc3\xa9", QString::fromUtf8("\xc3\xa9t\xc3\xa9")},
        {"Latin-1 bytes", "\xe9t\xe9", "\\xE9t\\xE9"},
        {"another Latin-1 name", "\xe8t\xe9", "\\xE8t\\xE9"},
        {"truncated sequence", "a\xc3", "a\\xC3"},
        {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"control characters", std::string("a\x01\x7f", 3), "a\\x01\\x7F"},
        {"line breaks and tabs stay", "a\tb\r\nc", "a\tb\r\nc"},
        {"an escape written in a name", "\\xE9", "\\\\xE9"},
        {"a lone backslash", "C:\\temp\\", "C:\\temp\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::to_display(c.bytes), c.shown);
        // from_display must give back the exact bytes for every case, escapes included.
        EXPECT_EQ(ui::from_display(ui::to_display(c.bytes)), c.bytes);
    }
}

TEST(Names, NotValidUtf8ShowWithEscapesInTheListsAndThePaneAndSaveAsTheyAre) {
    WindowRig rig;
    // Two directory names that differ only in their first byte, neither valid UTF-8, must show as
    // two distinct rows.
    const std::string e_acute = rig.data + "/\xe9t\xe9";
    make_tree(e_acute, {"f\xe9.txt"});
    make_tree(rig.data + "/\xe8t\xe9", {});
    rig.show();
    EXPECT_GE(rig.dir1_row("\\xE9t\\xE9"), 0);
    EXPECT_GE(rig.dir1_row("\\xE8t\\xE9"), 0);

    rig.double_click_dir1("\\xE9t\\xE9");
    const std::string archive = rig.window->engine().state.archive_name;
    // The engine's report holds the raw bytes; only the pane shows the escaped form.
    EXPECT_EQ(rig.report(), "archive " + archive + " Not found !"); // the raw bytes
    const QString pane = rig.control<ui::ReportView>("Text1")->shown_text();
    EXPECT_TRUE(pane.contains("/\\xE9t\\xE9.")) << pane.toStdString();
    EXPECT_EQ(rig.control<QListView>("File1")->model()->index(0, 0).data().toString(),
              "f\\xE9.txt");

    // Saved, the report keeps its bytes and its CR LF.
    rig.window->engine().surface().append_line("second line");
    const std::string saved = rig.scratch / "report.txt";
    ASSERT_TRUE(rig.window->save_report(QString::fromStdString(saved)));
    EXPECT_EQ(read_file(saved), "archive " + archive + " Not found !second line\r\n");
}

// A backslash is part of a name here: the open directory shows its whole last component.
TEST(Names, ABackslashInADirectorysNameIsNoSeparator) {
    WindowRig rig;
    // Where '/' is the only separator, the backslash stays inside the name, giving one directory
    // with inner below it.
    make_tree(rig.data + "/back\\slash", {"inner/"});
    rig.show();
    rig.double_click_dir1("back\\slash");
    EXPECT_EQ(rig.window->engine().Dir1.path(), rig.data + "/back\\slash");
    EXPECT_EQ(rig.dir1()->currentIndex().data().toString(), "back\\slash");
    EXPECT_GE(rig.dir1_row("inner"), 0);
}

TEST(ReportMenu, OffersSaveReportAndAFailedSaveSaysWhy) {
    WindowRig rig;
    rig.show();
    // The menu is built at a point and owned by the test through unique_ptr, so it is freed when
    // the test ends.
    std::unique_ptr<QMenu> menu(rig.window->create_report_menu({5, 5}));
    const auto* save = menu->findChild<QAction*>("SaveReport");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QString::fromUtf8("Save report\u2026"));
    // More than two actions: Save report is added to the text box's standard menu rather than
    // replacing it.
    EXPECT_GT(menu->actions().size(), 2); // the text box's own entries stay

    BoxAnswerer answerer;
    const std::string nowhere = rig.scratch / "missing/dir/report.txt";
    // The parent directories do not exist, so the save returns false and shows one error box
    // naming the path, with more in its informative text, and the report stays the help text.
    EXPECT_FALSE(rig.window->save_report(QString::fromStdString(nowhere)));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text.toStdString(),
              "The report could not be saved in " + nowhere + " .");
    EXPECT_FALSE(answerer.seen[0].informative.isEmpty());
    EXPECT_EQ(rig.report(), view::kHelpText);
}

// The part of a button where its caption is drawn.
QRect caption_room(const QPushButton* button) {
    // Asks the style for the contents rectangle of a push button with this caption, the area the
    // label has to fit in.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

TEST(MainWindow, EveryCaptionIsWholeAtTheSmallestSize) {
    WindowRig rig;
    rig.show();
    // Asking for 10 by 10 leaves the window at its minimum size, which must be under 520 pixels
    // wide.
    rig.window->resize(10, 10);
    QApplication::processEvents();
    ASSERT_LT(rig.window->width(), 520);
    for (const char* name : {"Command1", "Command4", "Command2", "Command3", "Command5"}) {
        SCOPED_TRACE(name);
        const QPushButton* button = rig.button(name);
        const QRect room = caption_room(button);
        // A caption fits when eliding it to the room's width returns it unchanged.
        EXPECT_EQ(button->fontMetrics().elidedText(button->text(), Qt::ElideRight, room.width()),
                  button->text());
        EXPECT_GE(room.height(), button->fontMetrics().height());
        EXPECT_TRUE(rig.window->rect().contains(button->geometry()));
    }
    // The report pane keeps room for at least one line of text.
    EXPECT_GE(rig.control<ui::ReportView>("Text1")->viewport()->height(),
              rig.control<ui::ReportView>("Text1")->fontMetrics().lineSpacing());
}

// Shortcuts reach the active window only; the window system activates it after each box.
void activate(WindowRig& rig) {
    // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    rig.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
}

// The window shown, active, with a directory "tree" open.
void show_tree_opened(WindowRig& rig) {
    make_tree(rig.data + "/tree", {"a.txt"});
    rig.show();
    ASSERT_NO_FATAL_FAILURE(activate(rig));
    rig.double_click_dir1("tree");
    // Opening tree replaces the help text, so a later return to it shows that Help ran.
    ASSERT_NE(rig.report(), view::kHelpText);
}

TEST(Keyboard, EnterPressesTheFocusedButtonAndF1ShowsHelp) {
    WindowRig rig;
    ASSERT_NO_FATAL_FAILURE(show_tree_opened(rig));

    rig.button("Command5")->setFocus();
    // Return on the focused Help button clicks it and puts the help text back.
    QTest::keyClick(rig.button("Command5"), Qt::Key_Return);
    EXPECT_EQ(rig.report(), view::kHelpText);

    // Enter on Store Tree asks, as a click does.
    BoxAnswerer answerer({BoxAction::Cancel});
    rig.button("Command1")->setFocus();
    // Key_Enter is the keypad key, checked beside Return.
    QTest::keyClick(rig.button("Command1"), Qt::Key_Enter);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "O.K to CREATE archive");

    // Opening data changes the report again, so F1 has something to replace; activation is renewed
    // before the key is sent.
    rig.double_click_dir1("data");
    ASSERT_NE(rig.report(), view::kHelpText);
    ASSERT_NO_FATAL_FAILURE(activate(rig));
    // F1 sent to Dir1 still reaches the window's help command.
    QTest::keyClick(rig.dir1(), Qt::Key_F1);
    EXPECT_EQ(rig.report(), view::kHelpText);
}

// Alt and a button's underlined letter press it from anywhere in the window, as a click does.
TEST(Keyboard, AltAndTheUnderlinedLetterPressEachButton) {
    struct Case {
        const char* button;
        Qt::Key key;
        const char* asks; // the first box the command opens; null when it opens none
    };
    // Each Alt key is sent to Dir1, not to the button, and Cancel answers end the commands that
    // ask.
    const std::vector<Case> cases{{"Command1", Qt::Key_S, "O.K to CREATE archive"},
                                  {"Command2", Qt::Key_Y, "O.K to STORE ini files"},
                                  {"Command5", Qt::Key_H, nullptr}};
    WindowRig rig;
    ASSERT_NO_FATAL_FAILURE(show_tree_opened(rig));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(activate(rig));
        // Resetting the report lets the Help case wait for the help text to come back.
        rig.window->engine().surface().replace_report("before");
        BoxAnswerer answerer({BoxAction::Cancel, BoxAction::Cancel});
        QTest::keyClick(rig.dir1(), c.key, Qt::AltModifier);
        // The button shows itself pressed for a moment before it clicks.
        if (c.asks != nullptr) {
            // The press is shown before the click, so the test waits for the box rather than
            // checking at once.
            ASSERT_TRUE(QTest::qWaitFor([&answerer] { return !answerer.seen.empty(); }));
            EXPECT_EQ(answerer.seen[0].text, c.asks);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&rig] { return rig.report() == view::kHelpText; }));
            EXPECT_TRUE(answerer.seen.empty());
        }
    }
    // ScanTree and Scan system have theirs too: the button carries it.
    EXPECT_EQ(rig.button("Command4")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    EXPECT_EQ(rig.button("Command3")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
}

TEST(Keyboard, CtrlQClosesButNotWhileACommandRuns) {
    WindowRig rig;
    ASSERT_NO_FATAL_FAILURE(show_tree_opened(rig));
    BoxAnswerer answerer({BoxAction::Cancel});
    bool visible_after_ctrl_q = false;
    // while_open runs while the Store Tree prompt is up, so Ctrl+Q and close() are both tried
    // during a running command.
    answerer.while_open = [&](const SeenBox&) {
        // The prompt of Store Tree is open: neither the key nor the close it asks for ends
        // the window.
        QTest::keyClick(rig.dir1(), Qt::Key_Q, Qt::ControlModifier);
        rig.window->close();
        visible_after_ctrl_q = rig.window->isVisible();
    };
    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    // The window was still visible inside the prompt.
    EXPECT_TRUE(visible_after_ctrl_q);

    ASSERT_NO_FATAL_FAILURE(activate(rig));
    // With no command running, the same Ctrl+Q closes the window.
    QTest::keyClick(rig.dir1(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(rig.window->isVisible());
}

// The tooltip a command button shows when the pointer rests on it: worked out only then.
QString tooltip_shown(QPushButton* button) {
    // Sends the ToolTip help event the window system would send, so the button works out its text
    // then, and reads what QToolTip shows.
    const QPoint at(5, 5);
    QHelpEvent asked(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &asked);
    return QToolTip::text();
}

TEST(MainWindow, TooltipsNameWhatEachCommandActsOnAndWhatTheLightMeans) {
    WindowRig rig;
    make_tree(rig.data + "/tree", {"a.txt", "sub/"});
    rig.show();
    // Before any directory is opened, the Store Tree tooltip tells the user to double-click one
    // first.
    EXPECT_TRUE(tooltip_shown(rig.button("Command1")).startsWith("Double-click a directory first"));
    // The yellow light the window opens with tells no work: no command has run yet.
    const auto* yellow = rig.control<QLabel>("Image2");
    EXPECT_TRUE(yellow->toolTip().startsWith("Yellow: no command has run yet"))
        << yellow->toolTip().toStdString();
    // The accessible description repeats the tooltip, so assistive tools get the same explanation.
    EXPECT_EQ(yellow->accessibleDescription(), yellow->toolTip());
    show_tooltip_of(*rig.control<QLabel>("Image2"));
    save_point_picture("4-start-up-yellow-light-tooltip", {rig.window.get()});

    rig.double_click_dir1("tree");
    const std::string tree = rig.data + "/tree";
    const std::string archive = rig.window->engine().state.archive_name;
    // Once a directory is open, the tooltips name the tree and its archive, and Scan Tree's text
    // changes after the archive is stored.
    EXPECT_EQ(tooltip_shown(rig.button("Command1")).toStdString(),
              "Stores the tree of " + tree + " in " + archive);
    EXPECT_EQ(tooltip_shown(rig.button("Command4")).toStdString(),
              "Does nothing yet: " + tree + " has no archive " + archive);
    {
        BoxAnswerer answerer({BoxAction::Ok});
        QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    }
    EXPECT_EQ(tooltip_shown(rig.button("Command4")).toStdString(),
              "Checks " + tree + " against its archive " + archive);
    // With sub highlighted instead of the opened tree, Scan Tree's tooltip says it does nothing
    // until a double-click.
    rig.click_dir1("sub");
    EXPECT_TRUE(tooltip_shown(rig.button("Command4")).startsWith("Does nothing: double-click"));
    EXPECT_TRUE(tooltip_shown(rig.button("Command2")).contains(QString::fromStdString(rig.sys)));
    EXPECT_TRUE(tooltip_shown(rig.button("Command3")).startsWith("Does nothing yet"));

    const std::vector<std::pair<const char*, const char*>> lights{
        {"Image1", "red"}, {"Image2", "yellow"}, {"Image3", "green"}};
    // Each light's tooltip starts with its colour capitalised: "red" gives "Red".
    for (const auto& [name, colour] : lights) {
        const auto* light = rig.control<QLabel>(name);
        EXPECT_EQ(light->accessibleName(), QString("Status light: ") + colour);
        EXPECT_TRUE(light->toolTip().startsWith(
            QString(colour).replace(0, 1, QString(colour[0]).toUpper())));
    }
    // After a command has run, yellow's tooltip no longer says that nothing has run.
    EXPECT_TRUE(yellow->toolTip().startsWith("Yellow: work is under way"))
        << yellow->toolTip().toStdString();
    EXPECT_EQ(rig.dir1()->accessibleName(), "Directories");
    EXPECT_EQ(rig.control<QListView>("File1")->accessibleName(), "Files");
}

// Whether any pixel of the widget's rectangle, as drawn, has this colour.
bool shows_colour(QWidget& widget, const QRect& area, const QColor& colour) {
    // Grabs only the given area and compares RGB values exactly, so a shade that is merely close
    // does not count.
    const QImage image = widget.grab(area).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

// The highlighted directory is the one a check acts on: under a theme that pales the
// selection of a list without the focus, it still shows in the active highlight.
TEST(Dir1, TheHighlightedRowShowsClearlyWhenTheFocusIsElsewhere) {
    // A palette whose inactive highlight is much paler than the active one, in force for the test
    // through ScopedPalette.
    QPalette pale = QApplication::palette();
    const QColor strong(61, 174, 233);
    pale.setColor(QPalette::Active, QPalette::Highlight, strong);
    pale.setColor(QPalette::Inactive, QPalette::Highlight, QColor(230, 240, 248));
    const ScopedPalette theme(pale);
    WindowRig rig;
    make_tree(rig.data + "/tree", {"a.txt"});
    rig.show();
    rig.double_click_dir1("tree");
    // Focus moves to a button, leaving Dir1 in the unfocused state that this theme would pale.
    rig.button("Command1")->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(rig.dir1()->hasFocus());
    const QRect row = rig.dir1()->visualRect(rig.dir1()->currentIndex());
    ASSERT_TRUE(row.isValid());
    // The strong active colour must appear somewhere in the current row's pixels.
    EXPECT_TRUE(shows_colour(*rig.dir1()->viewport(), row, strong));
    save_point_picture("4-highlighted-row-and-access-keys", {rig.window.get()});
}

TEST(Dir1, AFolderDroppedOnItOpensAsIfDoubleClicked) {
    WindowRig rig;
    const std::string elsewhere = rig.scratch / "elsewhere";
    make_tree(elsewhere, {"x.txt"});
    write_file(rig.scratch / "plain.txt", "x");
    rig.show();
    QWidget* viewport = rig.dir1()->viewport();
    // Sends a drag-enter and, only when it is accepted, the drop; returns whether the enter was
    // accepted.
    const auto drop = [viewport](const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        return true;
    };

    // A plain file is refused at drag-enter, and Dir1 stays on data.
    EXPECT_FALSE(drop(rig.scratch / "plain.txt"));
    EXPECT_EQ(rig.window->engine().Dir1.path(), rig.data);

    // A dropped folder opens as a double-click would: Dir1 moves there, the report says its
    // archive is missing, and File1 lists x.txt.
    EXPECT_TRUE(drop(elsewhere));
    EXPECT_EQ(rig.window->engine().Dir1.path(), elsewhere);
    EXPECT_EQ(rig.report(), "archive " + rig.window->engine().state.archive_name + " Not found !");
    EXPECT_EQ(rig.control<QListView>("File1")->model()->index(0, 0).data().toString(), "x.txt");
}

TEST(Dir1, ReadsTheDiskAgainWhenTheWindowIsActivated) {
    WindowRig rig;
    make_tree(rig.data + "/first", {});
    make_tree(rig.data + "/second", {});
    rig.show();
    ASSERT_NO_FATAL_FAILURE(activate(rig));
    rig.click_dir1("second");

    // Another window takes the activation, so that going back to the rig's window is a real
    // activation.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    make_tree(rig.data + "/another", {});
    fs::remove(rig.data + "/first");
    // Changes made while the window is inactive are not shown yet.
    EXPECT_LT(rig.dir1_row("another"), 0);

    ASSERT_NO_FATAL_FAILURE(activate(rig));
    // Activation reads the disk again: the new directory appears and the removed one is gone.
    EXPECT_GE(rig.dir1_row("another"), 0);
    EXPECT_LT(rig.dir1_row("first"), 0);
    // The highlight stays on the entry the user chose.
    EXPECT_EQ(rig.dir1()->currentIndex().data().toString(), "second");
    // The engine's list index still points at the full path of second.
    EXPECT_EQ(rig.window->engine().Dir1.list(rig.window->engine().Dir1.list_index()),
              rig.data + "/second");
}

} // namespace
} // namespace arborin::testing
