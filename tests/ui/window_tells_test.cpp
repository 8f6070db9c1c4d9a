// What the window tells after each way a command can end: the light and the report agree, an
// error reaches the report as well as its box, and the questions name what they act on.
// Each test saves the picture the user would have seen (see point_pictures.h).

#include "core/engine.h"
#include "platform/native_platform.h"
#include "platform/posix_launch.h"
#include "point_pictures.h"
#include "support/deep_tree.h"
#include "support/open_message_box.h"
#include "window_rig.h"

#include <QLabel>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace arborin::testing {
namespace {

const std::string kStillDiffers =
    "Nothing was deleted : the tree still differs from its archive by the redundant entries "
    "above .";

// The tree "tree" in the data directory, opened and stored.
std::string open_and_store_tree(WindowRig& rig) {
    const std::string tree = rig.data + "/tree";
    make_tree(tree, {"a.txt", "sub/b.txt"});
    rig.show();
    rig.double_click_dir1("tree");
    BoxAnswerer storing({BoxAction::Ok});
    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    EXPECT_EQ(rig.light(), "green") << rig.report();
    return tree;
}

// Cancel leaves redundant entries in place: green, as nothing is missing, but the report says
// that the tree still differs, and the light's tooltip does not claim that it matches.
TEST(WindowTells, ACancelledDeletionEndsGreenAndTheReportSaysTheTreeStillDiffers) {
    WindowRig rig;
    const std::string tree = open_and_store_tree(rig);
    make_tree(tree, {"sub/new.txt"});

    BoxAnswerer prompts({BoxAction::Cancel});
    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);

    ASSERT_EQ(prompts.seen.size(), 1u) << rig.report();
    EXPECT_EQ(prompts.seen[0].text, "O.K to delete redundant files");
    EXPECT_EQ(rig.light(), "green");
    const std::string report = rig.report();
    EXPECT_NE(report.find("redundant File " + tree + "/sub/new.txt"), std::string::npos) << report;
    EXPECT_NE(report.find(kStillDiffers + "\r\n(archive name is "), std::string::npos) << report;
    auto* green = rig.control<QLabel>("Image3");
    EXPECT_FALSE(green->toolTip().contains("matches")) << green->toolTip().toStdString();
    EXPECT_TRUE(green->toolTip().contains("redundant")) << green->toolTip().toStdString();
    show_tooltip_of(*green);
    save_point_picture("1-cancelled-deletion-green-still-differs", {rig.window.get()});
}

// Holds the data directory's lock as another Arborin would, for the life of the object.
class HeldLock {
  public:
    explicit HeldLock(const std::string& data)
        : fd_(::open((data + "/" + std::string(kLockFileName)).c_str(), O_RDONLY | O_CREAT, 0666)) {
    }
    ~HeldLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

  private:
    int fd_;
};

struct ErrorCase {
    const char* name;
    const char* command; // the button that meets the error
    std::function<std::unique_ptr<HeldLock>(WindowRig&, const std::string& tree)> cause;
    std::string box_starts;
    const char* light;
    std::function<std::string(const WindowRig&)> report_ends; // empty: the box's text and cause
};

class ErrorsReachTheReport : public ::testing::TestWithParam<ErrorCase> {};

// Whatever goes wrong is written into the report with its cause, under the light the command
// ends with, not only shown in a box that is gone once answered.
TEST_P(ErrorsReachTheReport, WithTheBoxsTextAndItsCause) {
    const ErrorCase& error = GetParam();
    WindowRig rig;
    const std::string tree = open_and_store_tree(rig);
    const auto lock = error.cause(rig, tree);

    BoxAnswerer answerer({BoxAction::Ok}, BoxAction::Ok);
    std::string light_with_the_box;
    answerer.while_open = [&rig, &error, &light_with_the_box](const SeenBox& box) {
        if (box.title == "Error") {
            light_with_the_box = rig.light();
            save_point_picture(error.name, {rig.window.get(), ui::open_message_box()});
        }
    };
    QTest::mouseClick(rig.button(error.command), Qt::LeftButton);

    const auto box = std::find_if(answerer.seen.begin(), answerer.seen.end(),
                                  [](const SeenBox& seen) { return seen.title == "Error"; });
    ASSERT_NE(box, answerer.seen.end()) << rig.report();
    EXPECT_TRUE(box->text.startsWith(QString::fromStdString(error.box_starts)))
        << box->text.toStdString();
    // The light does not contradict the box while it is open, nor the report after it.
    EXPECT_EQ(light_with_the_box, error.light);
    EXPECT_EQ(rig.light(), error.light);
    const std::string report = rig.report();
    // The box's message, and its cause on the lines below.
    const std::string message = box->text.toStdString();
    const std::string cause = box->informative.toStdString();
    const std::string told = cause.empty() ? crlf_lines({message}) : crlf_lines({message, cause});
    EXPECT_NE(report.find(told), std::string::npos) << report << "\n---\n" << told;
    if (error.report_ends) {
        EXPECT_TRUE(report.ends_with(error.report_ends(rig))) << report;
    }
    save_point_picture((std::string(error.name) + "-after").c_str(), {rig.window.get()});
}

const ErrorCase kErrors[] = {
    {"1-error-unusable-archive",
     "Command4",
     [](WindowRig& rig, const std::string& tree) {
         write_file(rig.window->engine().state.archive_name, crlf_lines({tree, "a.txt"}));
         return nullptr;
     },
     "The archive ",
     "red",
     {}},
    {"1-error-busy-data-directory",
     "Command4",
     [](WindowRig& rig, const std::string&) {
         auto lock = std::make_unique<HeldLock>(rig.data);
         EXPECT_TRUE(lock->held());
         return lock;
     },
     "Another Arborin is working with the data directory ",
     "green",
     {}},
    {"1-error-failed-store-walk-stays-yellow", "Command1",
     [](WindowRig&, const std::string& tree) {
         add_too_deep_directory(tree);
         return nullptr;
     },
     std::string(kWalkFailedText), "yellow",
     [](const WindowRig& rig) {
         return crlf_lines({"Nothing was stored : the archive " +
                            rig.window->engine().state.archive_name + " is as it was ."});
     }},
    {"1-error-failed-check-walk-red",
     "Command4",
     [](WindowRig&, const std::string& tree) {
         add_too_deep_directory(tree);
         return nullptr;
     },
     std::string(kWalkFailedText),
     "red",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Errors, ErrorsReachTheReport, ::testing::ValuesIn(kErrors),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// An ini file that cannot be copied back is told in a box during Scan system, and the check's
// report, which replaces the pane after it, still ends with it.
TEST(WindowTells, AnIniFileNotCopiedStaysInTheReportAfterTheCheck) {
    WindowRig rig;
    write_file(rig.sys + "/a.ini", "a");
    write_file(rig.sys + "/z.ini", "z");
    rig.show();
    {
        BoxAnswerer storing({BoxAction::Ok, BoxAction::Ok}); // the ini files and the tree
        QTest::mouseClick(rig.button("Command2"), Qt::LeftButton);
        ASSERT_EQ(storing.seen.size(), 2u) << rig.report();
    }
    fs::remove(rig.sys + "/z.ini");
    fs::create_directory(rig.sys + "/z.ini"); // where the stored copy must go back

    // Restore the ini files, see the error, keep the redundant directory.
    BoxAnswerer answerer({BoxAction::Ok, BoxAction::Ok, BoxAction::Cancel});
    QTest::mouseClick(rig.button("Command3"), Qt::LeftButton);

    const bool boxed = std::any_of(answerer.seen.begin(), answerer.seen.end(), [](const auto& box) {
        return box.text == "Some ini files could not be copied .";
    });
    EXPECT_TRUE(boxed);
    const std::string report = rig.report();
    EXPECT_TRUE(
        report.ends_with(crlf_lines({"Some ini files could not be copied .",
                                     rig.sys + "/z.ini is not a regular file : not replaced"})))
        << report;
    save_point_picture("1-error-ini-file-not-copied", {rig.window.get()});
}

// "O.K to CREATE archive" and "O.K to REPLACE archive" name the directory and the archive.
TEST(WindowTells, TheStoreQuestionsNameTheDirectoryAndTheArchive) {
    WindowRig rig;
    const std::string tree = rig.data + "/tree";
    make_tree(tree, {"a.txt"});
    rig.show();
    rig.double_click_dir1("tree");
    BoxAnswerer answerer({BoxAction::Ok, BoxAction::Cancel});
    answerer.while_open = [&rig](const SeenBox& box) {
        if (box.text == "O.K to REPLACE archive") {
            save_point_picture("2-replace-archive-names-directory-and-archive",
                               {rig.window.get(), ui::open_message_box()});
        }
    };
    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);

    ASSERT_EQ(answerer.seen.size(), 2u);
    const QString acts_on = QString::fromStdString("Directory " + tree + "\nArchive " +
                                                   rig.window->engine().state.archive_name);
    EXPECT_EQ(answerer.seen[0].text, "O.K to CREATE archive");
    EXPECT_EQ(answerer.seen[1].text, "O.K to REPLACE archive");
    for (const SeenBox& box : answerer.seen) {
        EXPECT_EQ(box.informative, acts_on) << box.informative.toStdString();
    }
}

// Started from the menu, whose launcher names the data directory, the lists open in the home
// folder while the archives go to the data directory.
TEST(WindowTells, StartedWithADataDirectoryTheListsOpenInTheHomeFolder) {
    TempDir scratch;
    const std::string home = scratch / "home";
    const std::string data = scratch / "data";
    make_tree(home, {"Documents/letter.txt", "Projects/plan.txt", "notes.txt"});
    PlatformLocations locations = posix::launch_locations({"--data-dir", data}, home.c_str());
    locations.data_home = scratch / "xdg";
    const NativePlatform platform(locations);
    ui::MainWindow window(platform);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.engine().Dir1.path(), home);
    EXPECT_EQ(window.engine().File1.list(0), "notes.txt");
    save_point_picture("4-started-from-the-menu-lists-in-home", {&window});
    window.open_directory(home + "/Projects");
    EXPECT_TRUE(window.engine().state.archive_name.starts_with(data + "/"))
        << window.engine().state.archive_name;
}

} // namespace
} // namespace arborin::testing
