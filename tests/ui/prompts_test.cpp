/*
 * Drives the main window through WindowRig to check the message boxes it raises. These are the
 * deletion prompts for redundant directories and files, with their wording, count line and first
 * names, and an error box for a walk that goes too deep. Each box must stand clear of the report
 * pane Text1, and a long prompt must stay inside the screen. BoxAnswerer records each box as a
 * SeenBox and answers it in turn; its while_open hook lets a test inspect or poke the window while
 * the box is up. The usual order is: build a tree, open it in Dir1, store it with Command1, change
 * the tree, then check it with Command4.
 */
#include "core/engine.h"
#include "point_pictures.h"
#include "support/open_message_box.h"
#include "ui/report_view.h"
#include "ui/widget_surface.h"
#include "window_rig.h"

#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace arborin::testing {
namespace {

// Gives the widget's rectangle in screen coordinates, the frame in which the tests compare it with
// a box's place.
QRect on_screen(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// A tree stored and then grown: two directories at first, and twelve files once the
// directories are gone again.
struct GrownTree {
    std::string root;
    explicit GrownTree(WindowRig& rig) : root(rig.data + "/tree") {
        // keep.txt and sub/old.txt are what the store records; anything added later is reported as
        // redundant.
        make_tree(root, {"keep.txt", "sub/old.txt"});
    }
    // new2/inner counts apart from new2, which makes three new directories and is why the prompt
    // says 3.
    void add_directories() const { make_tree(root, {"new1/", "new2/inner/"}); }
    void remove_directories() const {
        fs::remove_all(root + "/new1");
        fs::remove_all(root + "/new2");
    }
    void add_files() const {
        // i runs from 10 to 21, so the names sort as text in number order (added10 to added21),
        // which the checks on the first ten lines rely on.
        for (int i = 10; i < 22; ++i) {
            write_file(root + "/sub/added" + std::to_string(i) + ".txt", "x");
        }
    }
};

TEST(DeletionPrompt, StandsBesideTheReportAndTellsTheCountAndTheFirstNames) {
    WindowRig rig;
    GrownTree tree(rig);
    rig.show();
    rig.double_click_dir1("tree");
    {
        BoxAnswerer storing({BoxAction::Ok});
        QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    }
    // Taken after the tree is stored, this is the pane area that neither prompt may overlap.
    const QRect pane = on_screen(rig.control<QWidget>("Text1"));

    tree.add_directories();
    {
        BoxAnswerer dirs_prompt({BoxAction::Cancel});
        QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);
        // The directory prompt is cancelled, so the test removes the directories itself before
        // adding the files.
        ASSERT_EQ(dirs_prompt.seen.size(), 1u);
        EXPECT_EQ(dirs_prompt.seen[0].text, "O.K to delete redundant directories");
        EXPECT_EQ(dirs_prompt.seen[0].informative.toStdString(),
                  "3 redundant directories in " + tree.root +
                      " would be deleted, with the files they hold:\nnew1\nnew2\nnew2/inner\n"
                      "They go to the Trash.");
        EXPECT_FALSE(dirs_prompt.seen[0].place.intersects(pane));
    }

    tree.remove_directories();
    tree.add_files();
    QStringList files_at_prompt;
    QString dir_at_prompt;
    BoxAnswerer files_prompt({BoxAction::Cancel});
    // while_open runs while the box is up, so the list contents and Dir1's selection are captured
    // at the moment of the prompt.
    files_prompt.while_open = [&](const SeenBox&) {
        // The lists show the directory the file check compared last.
        const auto* file1 = rig.control<QListView>("File1");
        for (int row = 0; row < file1->model()->rowCount(); ++row) {
            files_at_prompt << file1->model()->index(row, 0).data().toString();
        }
        dir_at_prompt = rig.dir1()->currentIndex().data().toString();
    };
    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);

    ASSERT_EQ(files_prompt.seen.size(), 1u) << rig.report();
    const SeenBox& box = files_prompt.seen[0];
    EXPECT_EQ(box.text, "O.K to delete redundant files");
    const QStringList lines = box.informative.split('\n');
    // The 13 lines are the count line, the first ten names, a line for the 12 - 10 = 2 not shown,
    // and the Trash note.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0].toStdString(), "12 redundant files in " + tree.root + " would be deleted:");
    EXPECT_EQ(lines[1], "sub/added10.txt");
    EXPECT_EQ(lines[10], "sub/added19.txt");
    EXPECT_EQ(lines[11], "... and 2 more, all listed in the report");
    EXPECT_EQ(lines[12], "They go to the Trash.");
    EXPECT_FALSE(box.place.intersects(pane));
    EXPECT_EQ(dir_at_prompt, "sub");
    // File1 shows the whole of sub: old.txt plus the twelve added files.
    EXPECT_EQ(files_at_prompt.size(), 13); // old.txt and the twelve added
    EXPECT_TRUE(files_at_prompt.contains("old.txt"));
}

// Thirteen redundant files whose paths run to some 470 characters: the prompt names the
// checked directory once, shows each path below it with its middle left out, and stays within
// the screen, its OK and Cancel in reach.
TEST(DeletionPrompt, ManyLongPathsKeepTheBoxWithinTheScreen) {
    WindowRig rig;
    // deep is two directory names of 200 characters each. With the 40-character file name after
    // them, each added path runs past 450 characters, as asserted below.
    const std::string deep = "/" + std::string(200, 'd') + "/" + std::string(200, 'e');
    const std::string tree = rig.data + "/tree";
    make_tree(tree, {"keep.txt", deep.substr(1) + "/"});
    rig.show();
    rig.double_click_dir1("tree");
    {
        BoxAnswerer storing({BoxAction::Ok});
        QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    }
    std::vector<std::string> added;
    for (int i = 0; i < 13; ++i) {
        added.push_back(tree + deep + "/" + std::string(40, 'f') + std::to_string(100 + i));
        write_file(added.back(), "x");
    }
    ASSERT_GE(added[0].size(), 450u);

    const QRect screen = rig.window->screen()->availableGeometry();
    QRect ok_button;
    QRect cancel_button;
    BoxAnswerer prompt({BoxAction::Cancel});
    // The button rectangles are read through open_message_box() while the box is up.
    prompt.while_open = [&](const SeenBox&) {
        QMessageBox* box = ui::open_message_box();
        ok_button = QRect(box->button(QMessageBox::Ok)->mapToGlobal(QPoint(0, 0)),
                          box->button(QMessageBox::Ok)->size());
        cancel_button = QRect(box->button(QMessageBox::Cancel)->mapToGlobal(QPoint(0, 0)),
                              box->button(QMessageBox::Cancel)->size());
        save_point_picture("2-long-deletion-prompt-fits-screen", {rig.window.get(), box}, screen);
    };
    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);

    ASSERT_EQ(prompt.seen.size(), 1u) << rig.report();
    const SeenBox& box = prompt.seen[0];
    EXPECT_EQ(box.text, "O.K to delete redundant files");
    EXPECT_LE(box.place.height(), screen.height());
    EXPECT_TRUE(screen.contains(box.place)) << box.place.height() << " " << screen.height();
    EXPECT_TRUE(screen.contains(ok_button));
    EXPECT_TRUE(screen.contains(cancel_button));
    const QStringList lines = box.informative.split('\n');
    // At least the count line, ten shortened paths, and the line for the 13 - 10 = 3 left out.
    ASSERT_GE(lines.size(), 12);
    EXPECT_TRUE(lines[0].startsWith(QString::fromStdString("13 redundant files in " + tree)));
    for (int i = 1; i <= 10; ++i) {
        EXPECT_LE(lines[i].size(), 100) << lines[i].toStdString();
        // Paths are shown below the checked directory, so each starts with the 200 d's and has its
        // middle cut to keep it within 100 characters.
        EXPECT_TRUE(lines[i].startsWith("ddd")) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains("..."));
    }
    EXPECT_EQ(lines[11], "... and 3 more, all listed in the report");
    // Every path stands whole in the report.
    for (const std::string& path : added) {
        EXPECT_NE(rig.report().find("redundant File " + path), std::string::npos);
    }
}

// A tree opened, stored, and then given eighty new files: more report than the pane shows.
void store_then_add_many_files(WindowRig& rig) {
    const std::string tree = rig.data + "/tree";
    make_tree(tree, {"a.txt"});
    rig.show();
    rig.double_click_dir1("tree");
    BoxAnswerer storing({BoxAction::Ok});
    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    ASSERT_EQ(storing.seen.size(), 1u);
    for (int i = 0; i < 80; ++i) {
        write_file(tree + "/new" + std::to_string(i) + ".txt", "x");
    }
}

TEST(DeletionPrompt, TheReportScrollsWhileItIsOpenButTheWindowTakesNoCommand) {
    WindowRig rig;
    ASSERT_NO_FATAL_FAILURE(store_then_add_many_files(rig));
    BoxAnswerer answerer({BoxAction::Cancel});
    answerer.report = [&rig] { return rig.report(); };
    auto* text1 = rig.control<ui::ReportView>("Text1");
    int bottom = -1;
    int at_bottom = -1;
    int after_wheel = -1;
    std::string report_after_help;
    answerer.while_open = [&](const SeenBox& box) {
        // Only the files prompt is handled here; any other box passes through untouched.
        if (box.text != "O.K to delete redundant files") {
            return;
        }
        // With the box up, the report must stand at its bottom. A wheel delta of +240 (two notches
        // up) must scroll it back, and a click on Command5 must leave the report as it was when
        // the box was seen.
        bottom = text1->verticalScrollBar()->maximum();
        at_bottom = text1->verticalScrollBar()->value();
        QWheelEvent wheel(QPointF(20, 20), text1->viewport()->mapToGlobal(QPointF(20, 20)),
                          QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(text1->viewport(), &wheel);
        after_wheel = text1->verticalScrollBar()->value();
        QTest::mouseClick(rig.button("Command5"), Qt::LeftButton); // Help: dropped
        report_after_help = rig.report();
    };

    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);

    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(at_bottom, bottom);
    EXPECT_LT(after_wheel, at_bottom);
    EXPECT_EQ(report_after_help, answerer.seen[0].report);
}

TEST(ReportPane, TheLastLineIsInSightAfterACheck) {
    WindowRig rig;
    ASSERT_NO_FATAL_FAILURE(store_then_add_many_files(rig));
    BoxAnswerer answerer({BoxAction::Cancel});

    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);

    ASSERT_EQ(answerer.seen.size(), 1u);
    const auto* text1 = rig.control<ui::ReportView>("Text1");
    // The check leaves the line naming the archive as the report's final line, and that line must
    // be in sight.
    ASSERT_TRUE(text1->shown_text().section('\n', -1).contains("(archive name is"));
    EXPECT_TRUE(text1->line_in_sight(text1->line_count() - 1));
    // The first line has scrolled out of sight: the report is longer than the pane.
    EXPECT_FALSE(text1->line_in_sight(0));
}

TEST(ErrorBox, AWalkTooDeepShowsItsCauseInSight) {
    WindowRig rig;
    std::string deep = rig.data + "/deep";
    // Twenty-one nested directories under deep, more than the 20 levels the error message names,
    // so the walk fails.
    for (int level = 1; level <= 21; ++level) {
        deep += "/d" + std::to_string(level);
    }
    fs::create_directories(deep);
    rig.show();
    rig.double_click_dir1("deep");
    // Two boxes come up, each answered OK, and seen[1] is the error box checked below.
    BoxAnswerer answerer({BoxAction::Ok, BoxAction::Ok});

    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);

    ASSERT_EQ(answerer.seen.size(), 2u);
    const SeenBox& box = answerer.seen[1];
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text.toStdString(), kWalkFailedText);
    EXPECT_TRUE(box.informative.contains("20 levels")) << box.informative.toStdString();
    EXPECT_FALSE(box.place.intersects(on_screen(rig.control<QWidget>("Text1"))));
}

} // namespace
} // namespace arborin::testing
