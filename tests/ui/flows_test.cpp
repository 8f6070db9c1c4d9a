/*
 * Drives the main window through whole commands with mouse clicks, answering its message boxes
 * from a BoxAnswerer script. Afterwards it checks the report pane, status light, lists and the
 * files on disk. TreeCommands covers storing and checking a tree opened in Dir1, including that a
 * check does not read directories again that its walk has just read. It counts those reads through
 * rig.platform, after forget_opens. SystemCommands runs Store system and Scan system against the
 * rig's system directory, once with each answer to the ini prompt. Every test builds its own
 * WindowRig.
 */
#include "ui/report_pane.h"
#include "ui/report_view.h"
#include "view/help_text.h"
#include "window_rig.h"

#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace arborin::testing {
namespace {

// The rule of 50 dashes that the check report draws around each section; crlf_lines adds its CR
// LF.
const std::string kRule(50, '-');

// Renders each box the answerer saw as "title: text", in the order seen, so a whole dialogue
// compares as one vector.
std::vector<std::string> box_lines(const BoxAnswerer& answerer) {
    std::vector<std::string> lines;
    for (const SeenBox& box : answerer.seen) {
        lines.push_back(box.title.toStdString() + ": " + box.text.toStdString());
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(TreeCommands, StoreTreeBeforeAnyDirectoryWasOpenedDoesNothing) {
    WindowRig rig;
    rig.show();
    BoxAnswerer answerer;

    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);

    // With no directory opened, the click asks nothing and changes nothing: help text and yellow
    // light stay, windows stays empty, and data holds no entry besides it.
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_EQ(rig.report(), view::kHelpText);
    EXPECT_EQ(rig.light(), "yellow");
    EXPECT_TRUE(fs::is_empty(rig.data + "/windows"));
    EXPECT_EQ(std::distance(fs::directory_iterator(rig.data), fs::directory_iterator()), 1);
}

TEST(TreeCommands, TypicalCheckFromOpeningToTheReport) {
    WindowRig rig;
    const std::string tree = rig.data + "/tree";
    make_tree(tree, {"a.txt", "b.txt", "sub/c.txt"});
    rig.show();
    // One OK for creating the archive at Command1, one for deleting the redundant files at
    // Command4.
    BoxAnswerer answerer({BoxAction::Ok, BoxAction::Ok});
    // The answerer captures the pane text with each box it sees, which lets the test check what
    // the pane showed under a prompt.
    answerer.report = [&rig] { return rig.report(); };

    rig.double_click_dir1("tree");
    const std::string archive = rig.window->engine().state.archive_name;
    // Opening a directory that has no archive reports the archive missing and turns the light red
    // before any command runs.
    EXPECT_EQ(rig.report(), "archive " + archive + " Not found !");
    EXPECT_EQ(rig.light(), "red");
    EXPECT_EQ(rig.window->engine().File1.path(), tree);

    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    EXPECT_EQ(rig.report(), "Tree stored in file " + archive);
    EXPECT_EQ(rig.light(), "green");
    EXPECT_TRUE(fs::exists(archive));

    // One file removed and two added, one of them in a subdirectory, give the expected counts of 1
    // missing and 2 redundant.
    fs::remove(tree + "/b.txt");
    write_file(tree + "/d.txt", "new");
    write_file(tree + "/sub/e.txt", "new");
    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);

    const Lines expected_boxes{"Query: O.K to CREATE archive",
                               "Query: O.K to delete redundant files",
                               "Error: Files are missing , restore them or save tree again "};
    EXPECT_EQ(box_lines(answerer), expected_boxes);
    const std::string file_report =
        crlf_lines({kRule, "No errors found with Dirs", "", "Missing File " + tree + "/b.txt",
                    "redundant File " + tree + "/d.txt", "redundant File " + tree + "/sub/e.txt",
                    kRule, " 1 missing Files", " 2 redundant Files", ""});
    // The prompt came after the whole report, and the pane showed it.
    ASSERT_EQ(answerer.seen.size(), 3u);
    // seen[1] is the delete prompt, and its captured report already holds the full listing, so the
    // listing was written before the question.
    EXPECT_EQ(answerer.seen[1].report, file_report);
    // After OK the two files go to the trash under the rig's xdg directory, the missing file keeps
    // the light red, and the archive name ends the report without a line break.
    EXPECT_EQ(rig.report(),
              file_report +
                  crlf_lines({tree + "/d.txt Deleted", tree + "/sub/e.txt Deleted",
                              "2 entries went to the Trash " + rig.scratch / "xdg/Trash" +
                                  " : the file manager's Trash restores them to where they were .",
                              "Files are missing , restore them or save tree again "}) +
                  "(archive name is " + archive + " )");
    EXPECT_EQ(rig.control<ui::ReportView>("Text1")->shown_text().toStdString(),
              std::string(ui::to_widget_text(rig.report()).toStdString()));
    EXPECT_EQ(rig.light(), "red");
    EXPECT_FALSE(fs::exists(tree + "/d.txt"));
    EXPECT_FALSE(fs::exists(tree + "/sub/e.txt"));
    EXPECT_TRUE(fs::exists(tree + "/a.txt"));
    // Progress goes back to 0 of 100 once the command ends.
    const auto* bar = rig.control<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(rig.window->engine().Dir1.path(), tree);
    EXPECT_FALSE(rig.window->engine().state.busy);
    // The views follow the lists back to the checked directory.
    EXPECT_EQ(rig.dir1()->currentIndex().data().toString(), "tree");
    EXPECT_EQ(rig.control<QListView>("File1")->model()->rowCount(), 1); // a.txt
}

TEST(TreeCommands, AfterACheckTheListsStandOnTheCheckedDirectoryWithoutReadingItAgain) {
    WindowRig rig;
    const std::string tree = rig.data + "/tree";
    make_tree(tree, {"a.txt", "sub/b.txt"});
    rig.show();
    rig.double_click_dir1("tree");
    // Cancel on the delete prompt keeps new.txt, so File1 lists it afterwards.
    BoxAnswerer answerer({BoxAction::Ok, BoxAction::Cancel}); // store; keep the new file
    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    write_file(tree + "/new.txt", "new");
    // Counts are cleared after storing, so only the openings made by the check are counted.
    rig.platform.forget_opens();

    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);

    ASSERT_EQ(box_lines(answerer),
              (Lines{"Query: O.K to CREATE archive", "Query: O.K to delete redundant files"}));
    EXPECT_EQ(rig.platform.opens_of(tree), 1); // the walk's reading, and no other
    EXPECT_EQ(rig.dir1()->currentIndex().data().toString(), "tree");
    // Dir1's rows end one after tree, that last row being sub, so the list shows tree opened.
    EXPECT_EQ(rig.dir1()->model()->rowCount(), rig.dir1_row("tree") + 2); // and "sub"
    EXPECT_EQ(rig.control<QListView>("File1")->model()->rowCount(), 2);   // a.txt, new.txt
}

// A large directory the walk has just read is shown again, under the prompt, as read.
TEST(TreeCommands, ACheckShowsALargeDirectoryWithoutReadingItAgain) {
    WindowRig rig;
    const std::string tree = rig.data + "/tree";
    make_tree(tree, {"a.txt", "big/"});
    // A thousand entries make big a directory worth not listing twice; the walk reads it once
    // through its parent.
    for (int i = 0; i < 1000; ++i) {
        write_file(tree + "/big/f" + std::to_string(i));
    }
    rig.show();
    rig.double_click_dir1("tree");
    BoxAnswerer answerer({BoxAction::Ok, BoxAction::Cancel}); // store; keep the new file
    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    write_file(tree + "/big/new.txt", "new");
    rig.platform.forget_opens();

    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);

    ASSERT_EQ(box_lines(answerer),
              (Lines{"Query: O.K to CREATE archive", "Query: O.K to delete redundant files"}));
    ASSERT_EQ(answerer.seen.size(), 2u);
    // The walk opened it from its parent; nothing reads it by its path again.
    EXPECT_EQ(rig.platform.opens_of(tree + "/big"), 0);
    // The Cancel answer left the new file in place.
    EXPECT_TRUE(fs::exists(tree + "/big/new.txt"));
}

TEST(TreeCommands, ScanTreeWithAnotherEntryHighlightedDoesNothing) {
    WindowRig rig;
    const std::string tree = rig.data + "/tree";
    make_tree(tree, {"a.txt", "sub/"});
    rig.show();
    BoxAnswerer answerer;
    rig.double_click_dir1("tree");
    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    ASSERT_EQ(rig.light(), "green");
    write_file(tree + "/new.txt");

    // With sub highlighted instead of the opened tree, Scan Tree does nothing: no box after the
    // store prompt, the store report and green light stay, and new.txt is not removed.
    rig.click_dir1("sub");
    ASSERT_EQ(rig.window->engine().Dir1.list_index(), 0);
    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);

    EXPECT_EQ(box_lines(answerer), Lines{"Query: O.K to CREATE archive"});
    EXPECT_EQ(rig.report(), "Tree stored in file " + rig.window->engine().state.archive_name);
    EXPECT_EQ(rig.light(), "green");
    // No junk.tmp is left behind in data by the skipped command.
    EXPECT_FALSE(fs::exists(rig.data + "/junk.tmp"));
    EXPECT_TRUE(fs::exists(tree + "/new.txt"));
}

// Store system and Scan system against a stand-in for the system directory, with either
// answer on the ini prompt.
struct SystemCase {
    // Used as the suffix of each instance's test name.
    const char* name;
    BoxAction ini_answer;
};

class SystemCommands : public ::testing::TestWithParam<SystemCase> {
  protected:
    void SetUp() override {
        write_file(rig.sys + "/a.ini", "system a");
        write_file(rig.sys + "/b.ini", "system b");
        write_file(rig.sys + "/notes.txt", "not an ini file");
        make_tree(rig.sys, {"conf.d/"});
        rig.show();
    }
    bool ini_ok() const { return GetParam().ini_answer == BoxAction::Ok; }

    WindowRig rig;
};

TEST_P(SystemCommands, StoreSystemKeepsIniFilesOnlyAfterOkAndStoresTheTree) {
    // The first answer goes to the ini prompt, the second to the archive prompt.
    BoxAnswerer answerer({GetParam().ini_answer, BoxAction::Ok});
    QTest::mouseClick(rig.button("Command2"), Qt::LeftButton);

    const std::string archive = rig.window->engine().state.archive_name;
    EXPECT_EQ(box_lines(answerer),
              (Lines{"Query: O.K to STORE ini files", "Query: O.K to CREATE archive"}));
    // The ini copies exist under data/windows only when the ini prompt got OK; notes.txt is never
    // copied.
    EXPECT_EQ(fs::exists(rig.data + "/windows/a.ini"), ini_ok());
    EXPECT_EQ(fs::exists(rig.data + "/windows/b.ini"), ini_ok());
    EXPECT_FALSE(fs::exists(rig.data + "/windows/notes.txt"));
    EXPECT_EQ(rig.report(), "Tree stored in file " + archive);
    EXPECT_EQ(rig.light(), "green");
    EXPECT_EQ(rig.window->engine().Dir1.path(), rig.sys);
    EXPECT_EQ(rig.window->engine().File1.pattern(), "*.*");
    EXPECT_EQ(rig.control<QListView>("File1")->model()->rowCount(), 3);
}

TEST_P(SystemCommands, ScanSystemRestoresIniFilesOnlyAfterOkAndChecksTheTree) {
    {
        // Scoped, so this answerer is gone before the next one is made; both OKs store the ini
        // files and the archive.
        BoxAnswerer storing({BoxAction::Ok, BoxAction::Ok});
        QTest::mouseClick(rig.button("Command2"), Qt::LeftButton);
        ASSERT_EQ(storing.seen.size(), 2u);
    }
    // Changed after storing: the stored copy is written back only after OK, otherwise the change
    // survives.
    write_file(rig.sys + "/a.ini", "changed since");
    BoxAnswerer answerer({GetParam().ini_answer});
    QTest::mouseClick(rig.button("Command3"), Qt::LeftButton);

    const std::string archive = rig.window->engine().state.archive_name;
    EXPECT_EQ(box_lines(answerer), Lines{"Query: O.K to RESTORE ini files"});
    EXPECT_EQ(read_file(rig.sys + "/a.ini"), ini_ok() ? "system a" : "changed since");
    // Both answers give this same clean report, so the check does not flag the changed content of
    // a.ini.
    EXPECT_EQ(rig.report(), crlf_lines({kRule, "No errors found with Dirs", "", kRule,
                                        "No errors found with Files", ""}) +
                                "(archive name is " + archive + " )");
    EXPECT_EQ(rig.light(), "green");
    EXPECT_EQ(rig.window->engine().Dir1.path(), rig.sys);
}

// Names the two instances Ok and Cancel from SystemCase::name, so a failure shows which answer it
// ran with.
INSTANTIATE_TEST_SUITE_P(IniAnswers, SystemCommands,
                         ::testing::Values(SystemCase{"Ok", BoxAction::Ok},
                                           SystemCase{"Cancel", BoxAction::Cancel}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace arborin::testing
