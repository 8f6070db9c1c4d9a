/*
 * Tests the check command end to end: a tree under the scratch root is built and stored, then
 * altered, then checked through the buttons with the prompt answers scripted. Each test reads back
 * what the user would see (the report text, the query and Error boxes, the light, the progress
 * bar, where the lists stand) and what is left on disk. Several tests change the tree inside
 * surface.before_answer, between the prompt and the deletion, to show that deletion still stays
 * inside the tree. The last test wraps the native platform so that one existence test fails with
 * an I/O error.
 */
#include "support/forwarding_platform.h"
#include "support/tree_rig.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace arborin::testing {
namespace {

// Fifty dashes: the report puts this line between the listed differences and their counts.
const std::string kDashes(50, '-');
// The Error box messages are compared in full, including their trailing space.
constexpr std::string_view kDirsMissing =
    "Directories are missing , restore them or save tree again ";
constexpr std::string_view kFilesMissing = "Files are missing , restore them or save tree again ";
// Report line written when redundant entries remain after the check, whether the user cancelled or
// nothing was offered.
const std::string kRedundantKept = "Nothing was deleted : the tree still differs from its archive "
                                   "by the redundant entries above .";

// A tree under the scratch root, stored and then checked through the buttons, with the
// answers to the prompts scripted.
class CheckTest : public TreeRig {
  protected:
    // These tests are about deleting itself; where deleted entries go is tried on its own.
    CheckTest() { engine.set_deletion(Deletion::ForGood); }

    void store(std::initializer_list<std::string_view> entries) { store_at(tree, entries); }

    // An ASSERT in a helper returns only from the helper; the test goes on, but it is already
    // marked as failed.
    void store_at(const std::string& dir, std::initializer_list<std::string_view> entries) {
        make_tree(dir, entries);
        store_directory(dir);
        ASSERT_TRUE(engine.state.store_ok);
    }

    // A prompt the script does not expect keeps everything.
    void check(const std::vector<Answer>& answers = {}) {
        // Cancel answers any prompt the script does not cover, so an unexpected query deletes
        // nothing. Afterwards the engine must not be left busy.
        check_tree(answers, Answer::Cancel);
        EXPECT_FALSE(engine.state.busy);
    }

    // Passing true returns the query prompts and false returns the Error boxes, each in the order
    // they were shown.
    std::vector<std::string> boxes(bool queries) const {
        std::vector<std::string> messages;
        for (const auto& box : surface.boxes) {
            if (box.is_query == queries) {
                messages.push_back(box.message);
            }
        }
        return messages;
    }

    // Every check, however it ends, must leave both lists showing the tree root.
    void expect_lists_at_tree() const {
        EXPECT_EQ(engine.Dir1.path(), tree);
        EXPECT_EQ(engine.File1.path(), tree);
    }

    // The file check ends its report with this line, without a line break after it.
    std::string archive_line() const {
        return "(archive name is " + engine.state.archive_name + " )";
    }
};

// OLD is missing; NEW and NEW/SUB are redundant. After one Ok, the report shows the deepest
// directory's files and then that directory before the parent's files and the parent itself. The
// check ends yellow with no Error box, although OLD is missing.
TEST_F(CheckTest, DeletesRedundantDirectoriesFromTheLastToTheFirst) {
    store({"OLD/", "KEEP/"});
    fs::remove(at("OLD"));
    make_tree(tree, {"NEW/a.txt", "NEW/SUB/b.txt", "NEW/SUB/c.txt"});
    check({Answer::Ok});

    EXPECT_EQ(surface.report,
              crlf_lines({"Missing Dir " + at("OLD"), "redundant Dir " + at("NEW"),
                          "redundant Dir " + at("NEW/SUB"), kDashes, " 1 missing Dirs",
                          " 2 redundant Dirs", "", at("NEW/SUB/b.txt") + " Deleted",
                          at("NEW/SUB/c.txt") + " Deleted", at("NEW/SUB") + " Deleted",
                          at("NEW/a.txt") + " Deleted", at("NEW") + " Deleted"}));
    EXPECT_EQ(boxes(true), std::vector<std::string>{"O.K to delete redundant directories"});
    EXPECT_TRUE(boxes(false).empty());
    EXPECT_EQ(surface.light, Light::Yellow);
    EXPECT_FALSE(fs::exists(at("NEW")));
    EXPECT_TRUE(fs::exists(at("KEEP")));
    expect_lists_at_tree();
}

// b.txt is missing, while d.txt (read-only) and SUB/e.txt are redundant; one Ok deletes both in
// the order they were found. There are two blocks (the root and SUB), so the bar's last values are
// 0, 1, 2 and then 0 again at the walker's maximum of 100.
TEST_F(CheckTest, ComparesFilesBlockByBlockAndDeletesInTheOrderFound) {
    store({"a.txt", "b.txt", "SUB/c.txt"});
    fs::remove(at("b.txt"));
    make_tree(tree, {"d.txt", "SUB/e.txt"});
    ::chmod(at("d.txt").c_str(), 0444);
    // Records every progress value, not only the last one.
    surface.record_progress = true;
    check({Answer::Ok});

    EXPECT_EQ(
        surface.report,
        crlf_lines({kDashes, "No errors found with Dirs", "", "Missing File " + at("b.txt"),
                    "redundant File " + at("d.txt"), "redundant File " + at("SUB/e.txt"), kDashes,
                    " 1 missing Files", " 2 redundant Files", "", at("d.txt") + " Deleted",
                    at("SUB/e.txt") + " Deleted", std::string(kFilesMissing)}) +
            archive_line());
    EXPECT_EQ(boxes(true), std::vector<std::string>{"O.K to delete redundant files"});
    EXPECT_EQ(boxes(false), std::vector<std::string>{std::string(kFilesMissing)});
    EXPECT_EQ(surface.light, Light::Red);
    EXPECT_FALSE(fs::exists(at("d.txt")));
    EXPECT_FALSE(fs::exists(at("SUB/e.txt")));
    // One step per block, then back to the walker's scale.
    ASSERT_GE(surface.progress.size(), 4u);
    EXPECT_EQ(std::vector<double>(surface.progress.end() - 4, surface.progress.end()),
              (std::vector<double>{0, 1, 2, 0}));
    EXPECT_EQ(surface.max, 100);
    expect_lists_at_tree();
}

// One scripted ending of a check on the stored tree {"a.txt", "S/b.txt"}: how to change the tree,
// the answers, the queries and Error boxes expected, the final light, and which entries must
// remain or be gone.
struct Ending {
    const char* name;
    std::function<void(const std::string& tree)> change;
    std::vector<Answer> answers;
    std::vector<std::string> queries;
    std::vector<std::string_view> errors;
    Light light;
    std::vector<std::string> kept; // entries that still stand afterwards
    std::vector<std::string> gone;
};

// Makes gtest print a case by its name instead of by its bytes.
void PrintTo(const Ending& c, std::ostream* out) {
    *out << c.name;
}

class CheckEndings : public CheckTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(CheckEndings, LightBoxesAndDeletions) {
    const Ending& e = GetParam();
    store({"a.txt", "S/b.txt"});
    e.change(tree);
    check(e.answers);

    EXPECT_EQ(boxes(true), e.queries);
    EXPECT_EQ(boxes(false), std::vector<std::string>(e.errors.begin(), e.errors.end()));
    EXPECT_EQ(surface.light, e.light);
    for (const auto& entry : e.kept) {
        EXPECT_TRUE(fs::exists(at(entry))) << entry;
    }
    for (const auto& entry : e.gone) {
        // symlink_status tests a link itself, so a removed link counts as gone even though its
        // target remains.
        EXPECT_FALSE(fs::exists(fs::symlink_status(at(entry)))) << entry;
    }
    expect_lists_at_tree();
}

// These must equal the prompt texts exactly, because queries are compared as whole strings.
const std::string kDirQuery = "O.K to delete redundant directories";
const std::string kFileQuery = "O.K to delete redundant files";

// Each instance is named after its Ending, which is how it appears in the test output.
INSTANTIATE_TEST_SUITE_P(
    Flow, CheckEndings,
    ::testing::Values(
        Ending{"Identical", [](const std::string&) {}, {}, {}, {}, Light::Green, {"a.txt"}, {}},
        Ending{"DirectoryMissing",
               [](const std::string& t) { fs::remove_all(below(t, "S")); },
               {},
               {},
               {kDirsMissing},
               Light::Red,
               {"a.txt"},
               {}},
        Ending{"RedundantDirectoryKeptOnCancel",
               [](const std::string& t) { make_tree(t, {"N/x.txt"}); },
               {Answer::Cancel},
               {kDirQuery},
               {},
               Light::Green,
               {"N/x.txt"},
               {}},
        Ending{"RedundantDirectoryAndMissingKeptOnCancel",
               [](const std::string& t) {
                   // Both a redundant and a missing directory: Cancel keeps N, and the missing S
                   // still makes the check red, with the directories' Error box.
                   make_tree(t, {"N/x.txt"});
                   fs::remove_all(below(t, "S"));
               },
               {Answer::Cancel},
               {kDirQuery},
               {kDirsMissing},
               Light::Red,
               {"N/x.txt"},
               {}},
        Ending{"FileMissing",
               [](const std::string& t) { fs::remove(below(t, "S/b.txt")); },
               {},
               {},
               {kFilesMissing},
               Light::Red,
               {"a.txt"},
               {}},
        Ending{"RedundantFileKeptOnCancel",
               [](const std::string& t) { make_tree(t, {"S/n.txt"}); },
               {Answer::Cancel},
               {kFileQuery},
               {},
               Light::Green,
               {"S/n.txt"},
               {}},
        Ending{"RedundantFilesDeletedOnOk",
               [](const std::string& t) {
                   // The link in S is a redundant file of its own; deleting it removes only the
                   // link, and its target a.txt stays.
                   make_tree(t, {"n.txt", "S/m.txt"});
                   fs::create_symlink(below(t, "a.txt"), below(t, "S/link"));
               },
               {Answer::Ok},
               {kFileQuery},
               {},
               Light::Green,
               {"a.txt", "S/b.txt"},
               {"n.txt", "S/m.txt", "S/link"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is how the temporary directory's name is spelled.
class TemporaryDirectory : public CheckTest, public ::testing::WithParamInterface<const char*> {};

// The system's temporary directory is passed over whatever the case of its name; its
// subdirectories are not.
TEST_P(TemporaryDirectory, IsPassedOverButNotItsSubdirectories) {
    // The check runs on rig.sys itself. The removed old.tmp and the added new.tmp in the temporary
    // directory are not reported, but sub/kept.txt below it is.
    const std::string temp = below(rig.sys, GetParam());
    tree = rig.sys;
    store({std::string(GetParam()) + "/old.tmp", std::string(GetParam()) + "/sub/"});
    fs::remove(below(temp, "old.tmp"));
    make_tree(temp, {"new.tmp", "sub/kept.txt"});
    check({Answer::Cancel});

    EXPECT_EQ(surface.report, crlf_lines({kDashes, "No errors found with Dirs", "",
                                          "redundant File " + below(temp, "sub/kept.txt"), kDashes,
                                          " 1 redundant Files", "", kRedundantKept}) +
                                  archive_line());
    EXPECT_EQ(surface.light, Light::Green);
}

// Lower, upper and mixed case must all be passed over.
INSTANTIATE_TEST_SUITE_P(Names, TemporaryDirectory, ::testing::Values("temp", "TEMP", "Temp"));

// The archive is rewritten so that B's block comes before A's. Blocks are paired by directory, so
// the only difference is B/new.txt.
TEST_F(CheckTest, PairsBlocksByDirectoryWhenTheArchiveHasAnotherOrder) {
    store({"A/a.txt", "B/b.txt"});
    write_file(engine.state.archive_name,
               crlf_lines({"", tree, "", at("B"), "b.txt", "", at("A"), "a.txt"}));
    make_tree(tree, {"B/new.txt"});
    check({Answer::Cancel});

    EXPECT_EQ(surface.report, crlf_lines({kDashes, "No errors found with Dirs", "",
                                          "redundant File " + at("B/new.txt"), kDashes,
                                          " 1 redundant Files", "", kRedundantKept}) +
                                  archive_line());
    EXPECT_EQ(surface.light, Light::Green);
}

// The causes in the system's own words.
#ifdef _WIN32
const std::string kNoSuchFile = std::system_category().message(2); // ERROR_FILE_NOT_FOUND
// Windows error codes, so the expected causes match what the system itself reports.
const std::string kNotEmpty = std::system_category().message(145); // ERROR_DIR_NOT_EMPTY
#else
// Elsewhere, the causes are the messages of the matching errno values.
const std::string kNoSuchFile =
    std::make_error_code(std::errc::no_such_file_or_directory).message();
const std::string kNotEmpty = std::make_error_code(std::errc::directory_not_empty).message();
#endif

// x.txt is removed while the prompt waits, so its deletion fails with "no such file". The report
// still says "Deleted" first and then gives the cause. y.txt is deleted anyway, and the check ends
// yellow without an Error box.
TEST_F(CheckTest, FileThatCannotBeDeletedIsReportedAndTheCheckDoesNotEndGreen) {
    store({"a.txt"});
    make_tree(tree, {"x.txt", "y.txt"});
    surface.before_answer = [&](std::string_view) { fs::remove(at("x.txt")); };
    check({Answer::Ok});

    const std::string report = surface.report;
    EXPECT_NE(report.find(crlf_lines({at("x.txt") + " Deleted",
                                      at("x.txt") + " could not be deleted: " + kNoSuchFile,
                                      at("y.txt") + " Deleted"})),
              std::string::npos)
        << report;
    EXPECT_FALSE(fs::exists(at("y.txt")));
    EXPECT_EQ(surface.light, Light::Yellow);
    EXPECT_TRUE(boxes(false).empty());
}

// N/late is made while the prompt waits, so N's file goes but N fails as not empty. M, which is
// empty, is still removed.
TEST_F(CheckTest, DirectoryThatCannotBeRemovedIsReportedAndTheOthersGoOn) {
    store({"a.txt"});
    make_tree(tree, {"N/x.txt", "M/"});
    // A subdirectory made while the prompt waits is not deleted, and keeps N from being removed.
    surface.before_answer = [&](std::string_view) { fs::create_directory(at("N/late")); };
    check({Answer::Ok});

    EXPECT_NE(surface.report.find(crlf_lines(
                  {at("N") + " Deleted", at("N") + " could not be deleted: " + kNotEmpty})),
              std::string::npos)
        << surface.report;
    EXPECT_FALSE(fs::exists(at("N/x.txt")));
    EXPECT_FALSE(fs::exists(at("M")));
    EXPECT_EQ(surface.light, Light::Yellow);
}

// A redundant directory that became a link to a directory outside the tree while the
// prompt was open: neither it nor anything below it is followed.
TEST_F(CheckTest, DeletionNeverFollowsALinkOutOfTheTree) {
    // outside has the same shape as the redundant N. While the prompt waits, N is replaced by a
    // directory link to outside, and neither N/SUB nor N is deleted through it.
    const std::string outside = rig.scratch / "outside";
    make_tree(outside, {"SUB/f.txt", "g.txt"});
    store({"a.txt"});
    make_tree(tree, {"N/SUB/f.txt", "N/g.txt"});
    surface.before_answer = [&](std::string_view) {
        fs::remove_all(at("N"));
        fs::create_directory_symlink(outside, at("N"));
    };
    check({Answer::Ok});

    EXPECT_NE(surface.report.find(
                  crlf_lines({at("N/SUB") + " was not deleted: " + at("N") + " is a symbolic link",
                              at("N") + " was not deleted: " + at("N") + " is a symbolic link"})),
              std::string::npos)
        << surface.report;
    EXPECT_TRUE(fs::exists(below(outside, "SUB/f.txt")));
    EXPECT_TRUE(fs::exists(below(outside, "g.txt")));
    EXPECT_TRUE(fs::is_symlink(at("N")));
    EXPECT_EQ(surface.light, Light::Yellow);
}

// S is moved away and replaced by a link to outside, so the redundant S/new.txt would now resolve
// to outside/new.txt.
TEST_F(CheckTest, FileDeletionNeverGoesThroughALinkedDirectory) {
    const std::string outside = rig.scratch / "outside";
    make_tree(outside, {"new.txt"});
    store({"S/a.txt"});
    make_tree(tree, {"S/new.txt"});
    surface.before_answer = [&](std::string_view) {
        fs::rename(at("S"), rig.scratch / "S.moved");
        fs::create_directory_symlink(outside, at("S"));
    };
    check({Answer::Ok});

    EXPECT_NE(surface.report.find(crlf_lines(
                  {at("S/new.txt") + " was not deleted: " + at("S") + " is a symbolic link"})),
              std::string::npos)
        << surface.report;
    EXPECT_TRUE(fs::exists(below(outside, "new.txt")));
    EXPECT_EQ(surface.light, Light::Yellow);
}

// A directory whose path only begins with the checked directory's path, as a damaged junk
// file could name it, lies outside the tree.
TEST_F(CheckTest, DirectoryBesideTheTreeIsNeverDeleted) {
    // tree + "2" starts with the tree's path but lies beside it. The engine's state is set by
    // hand, and compare_dir runs on a junk file that lists that directory as a block.
    store({"a.txt"});
    make_tree(tree + "2", {"x.txt"});
    auto& s = engine.state;
    s.scan_root = tree;
    s.busy = true;
    write_file(s.junk_file, crlf_lines({"", tree, "a.txt", "", tree + "2", "x.txt"}));
    surface.answers = {Answer::Ok};
    engine.compare_dir();

    EXPECT_NE(
        surface.report.find(crlf_lines({tree + "2 was not deleted: it is not inside " + tree})),
        std::string::npos)
        << surface.report;
    EXPECT_TRUE(fs::exists(tree + "2/x.txt"));
    EXPECT_EQ(surface.light, Light::Yellow);
}

// Two directories of one name at one depth share an archive: checking one against the
// other's archive reports everything but offers nothing for deletion.
TEST_F(CheckTest, AnotherDirectorysArchiveOffersNoDeletion) {
    // Both trees are named W at the same depth, so checking the second reads the archive that the
    // first one stored.
    const std::string first = rig.scratch / "p1/W";
    const std::string second = rig.scratch / "p2/W";
    store_at(first, {"a.txt"});
    make_tree(second, {"b.txt", "D/"});
    engine.Dir1.set_path(second);
    tree = second;
    check({Answer::Ok});

    // Every difference is still listed, but a line says whose archive this is, no query is shown,
    // and the missing first tree makes the check red.
    EXPECT_EQ(surface.report,
              crlf_lines({"Missing Dir " + first, "redundant Dir " + second,
                          "redundant Dir " + below(second, "D"), kDashes, " 1 missing Dirs",
                          " 2 redundant Dirs", "",
                          "The archive " + engine.state.archive_name + " was stored for " + first +
                              ", not for " + second + " : nothing is offered for deletion",
                          kRedundantKept, std::string(kDirsMissing)}));
    EXPECT_TRUE(boxes(true).empty());
    EXPECT_EQ(boxes(false), std::vector<std::string>{std::string(kDirsMissing)});
    EXPECT_EQ(surface.light, Light::Red);
    EXPECT_TRUE(fs::exists(below(second, "b.txt")));
    EXPECT_TRUE(fs::exists(below(second, "D")));
}

// The parameter indexes the damaged archive texts below.
class BadArchive : public CheckTest, public ::testing::WithParamInterface<int> {};

// A damaged archive ends the check before anything is offered for deletion.
TEST_P(BadArchive, EndsTheCheckWithAnErrorBox) {
    store({"a.txt"});
    const std::string archive = engine.state.archive_name;
    // The three texts: one ends with an empty line, one has no leading empty line, and one ends
    // with two empty lines.
    const std::string problems[] = {
        crlf_lines({"", tree, "a.txt", ""}),
        crlf_lines({tree, "a.txt"}),
        crlf_lines({"", tree, "a.txt", "", ""}),
    };
    write_file(archive, problems[GetParam()]);
    make_tree(tree, {"N/x.txt", "y.txt"});
    check({Answer::Ok});

    ASSERT_EQ(boxes(false).size(), 1u);
    EXPECT_TRUE(boxes(false)[0].starts_with("The archive " + archive + " cannot be used : "))
        << boxes(false)[0];
    EXPECT_TRUE(boxes(true).empty());
    EXPECT_EQ(surface.light, Light::Red);
    EXPECT_TRUE(fs::exists(at("N/x.txt")));
    EXPECT_TRUE(fs::exists(at("y.txt")));
    // The check stops before the file comparison, so the archive line is never written.
    EXPECT_EQ(surface.report.find("(archive name is"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadArchive, ::testing::Values(0, 1, 2));

// A junk file that breaks the format in a later block stops the file check after the
// lists have moved: they come back, and so does the progress bar.
TEST_F(CheckTest, FileCheckStoppedByABadBlockPutsTheListsAndTheBarBack) {
    store({"a.txt", "S/b.txt"});
    auto& s = engine.state;
    s.scan_root = tree;
    s.dir_count = 2;
    write_file(s.junk_file, crlf_lines({"", tree, "a.txt", "", at("S"), std::string("b\0", 2)}));
    // Clears what the store showed, so only this call's boxes are counted.
    surface.boxes.clear();
    EXPECT_FALSE(engine.compare_files());

    ASSERT_EQ(boxes(false).size(), 1u);
    EXPECT_EQ(boxes(false)[0],
              "The junk file " + s.junk_file + " cannot be used : " + "line 6 holds a NUL byte");
    EXPECT_EQ(surface.light, Light::Red);
    // The file check must also leave file mode and reset the bar to 0 of 100.
    EXPECT_FALSE(s.file_mode);
    EXPECT_EQ(surface.value, 0);
    EXPECT_EQ(surface.max, 100);
    expect_lists_at_tree();
}

} // namespace
} // namespace arborin::testing

namespace arborin::testing {
namespace {

// The platform, whose existence test of one path fails as a failing disk makes it fail.
class ExistenceFailing final : public ForwardingPlatform {
  public:
    using ForwardingPlatform::ForwardingPlatform;
    // Reports the one path in failing as not existing with an I/O error, and forwards every other
    // path to the wrapped platform.
    Existence test_existence(std::string_view path, bool directory_option) const override {
        if (path == failing) {
            return {false, std::make_error_code(std::errc::io_error)};
        }
        return ForwardingPlatform::test_existence(path, directory_option);
    }
    // The path whose existence test fails; the test sets it to the archive name only after
    // storing.
    std::string failing;
};

// An archive whose existence cannot be tested stops ScanTree with an Error box, the cause in
// the report too and a red light, never in silence under the light of the last command.
TEST(CheckStart, AnArchiveThatCannotBeExaminedIsToldWithTheCause) {
    // Keeps a pointer to the platform the rig owns, so the failing path can be set after the first
    // store.
    ExistenceFailing* failing = nullptr;
    EngineRig rig([&failing](const Platform& native) {
        auto made = std::make_unique<ExistenceFailing>(native);
        failing = made.get();
        return made;
    });
    const std::string tree = rig.scratch / "tree";
    make_tree(tree, {"a.txt"});
    Engine& engine = rig.start();
    engine.Dir1.set_path(tree);
    rig.surface.answers = {Answer::Ok};
    engine.Command1_Click();
    ASSERT_EQ(rig.surface.light, Light::Green);

    // From here on, testing whether the archive exists fails.
    failing->failing = engine.state.archive_name;
    rig.surface.boxes.clear();
    engine.Command4_Click();
    const std::string message = "The archive " + engine.state.archive_name +
                                " cannot be examined , so nothing is checked .";
    const std::string cause = std::make_error_code(std::errc::io_error).message();
    ASSERT_EQ(rig.surface.boxes.size(), 1u);
    EXPECT_EQ(rig.surface.boxes[0].message, message);
    EXPECT_EQ(rig.surface.boxes[0].detail, cause);
    // The report ends with the message and the cause on two lines.
    EXPECT_TRUE(rig.surface.report.ends_with(crlf_lines({message, cause}))) << rig.surface.report;
    EXPECT_EQ(rig.surface.light, Light::Red);
    EXPECT_FALSE(engine.state.busy);

    // Opening the directory again tells the same instead of "Not found !".
    engine.Dir1.set_path(rig.scratch.str());
    engine.Dir1.set_path(tree);
    EXPECT_EQ(rig.surface.report,
              "archive " + engine.state.archive_name + " cannot be examined : " + cause);
    EXPECT_EQ(rig.surface.light, Light::Red);
}

} // namespace
} // namespace arborin::testing
