#include "support/case_blind_platform.h"
#include "support/tree_rig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

const std::string kDashes(50, '-');

std::string upper_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return text;
}

// Checks on a platform whose names ignore case, over a real tree on a disk that keeps case:
// the archive spells a name one way and the disk another, as after a rename on such a system.
class CaseBlindCheck : public TreeRig {
  protected:
    explicit CaseBlindCheck(bool unicode_names = false)
        : TreeRig([unicode_names](const Platform& native) -> std::unique_ptr<Platform> {
              return std::make_unique<CaseBlindPlatform>(native, unicode_names);
          }) {
        engine.set_deletion(Deletion::ForGood);
    }

    std::vector<std::string> queries() const {
        std::vector<std::string> asked;
        for (const auto& box : surface.boxes) {
            if (box.is_query) {
                asked.push_back(box.message);
            }
        }
        return asked;
    }

    // The file check asked once, deleted the redundant file and kept the other.
    void expect_file_deletion(const std::string& deleted, const std::string& kept) const {
        EXPECT_EQ(queries(), std::vector<std::string>{"O.K to delete redundant files"});
        EXPECT_FALSE(fs::exists(deleted));
        EXPECT_TRUE(fs::exists(kept));
    }

    std::string archive_line() const {
        return "(archive name is " + engine.state.archive_name + " )";
    }

    std::string clean_report() const {
        return crlf_lines({kDashes, "No errors found with Dirs", "", kDashes,
                           "No errors found with Files", ""}) +
               archive_line();
    }
};

TEST_F(CaseBlindCheck, NamesRenamedInCaseAreNeitherMissingNorRedundant) {
    make_tree(tree, {"a.txt", "SUB/x.txt", "b/", "b/keep.txt"});
    store_directory(tree);
    ASSERT_TRUE(engine.state.store_ok);
    fs::rename(at("a.txt"), at("A.TXT"));
    fs::rename(at("SUB"), at("sub"));
    fs::rename(at("sub/x.txt"), at("sub/X.Txt"));

    check_tree({}, Answer::Ok);

    EXPECT_EQ(surface.report, clean_report());
    EXPECT_TRUE(queries().empty());
    EXPECT_EQ(surface.light, Light::Green);
    EXPECT_TRUE(fs::exists(at("A.TXT")));
    EXPECT_TRUE(fs::exists(at("sub/X.Txt")));
}

TEST_F(CaseBlindCheck, RealDifferencesAreStillFoundBesideARename) {
    make_tree(tree, {"a.txt", "gone.txt"});
    store_directory(tree);
    fs::rename(at("a.txt"), at("A.txt"));
    fs::remove(at("gone.txt"));
    make_tree(tree, {"new.txt"});

    check_tree({}, Answer::Ok);

    EXPECT_EQ(
        surface.report,
        crlf_lines({kDashes, "No errors found with Dirs", "", "Missing File " + at("gone.txt"),
                    "redundant File " + at("new.txt"), kDashes, " 1 missing Files",
                    " 1 redundant Files", "", at("new.txt") + " Deleted",
                    "Files are missing , restore them or save tree again "}) +
            archive_line());
    expect_file_deletion(at("new.txt"), at("A.txt"));
    EXPECT_EQ(surface.light, Light::Red);
}

// A rename in case followed by a new file under the old spelling: the directory now holds
// one entry more than the archive, which the check must not hide behind the shared key.
TEST_F(CaseBlindCheck, ANewFileBesideOneRenamedInCaseIsRedundant) {
    make_tree(tree, {"a.txt"});
    store_directory(tree);
    fs::rename(at("a.txt"), at("A.TXT"));
    make_tree(tree, {"a.txt"});

    check_tree({}, Answer::Ok);

    EXPECT_EQ(surface.report,
              crlf_lines({kDashes, "No errors found with Dirs", "", "redundant File " + at("A.TXT"),
                          kDashes, " 1 redundant Files", "", at("A.TXT") + " Deleted"}) +
                  archive_line());
    expect_file_deletion(at("A.TXT"), at("a.txt"));
    EXPECT_EQ(surface.light, Light::Green);
}

// One of two spellings gone: the one left keeps its exact match, the other is missing, and
// nothing is offered for deletion.
TEST_F(CaseBlindCheck, OneOfTwoSpellingsGoneIsMissing) {
    make_tree(tree, {"a.txt", "A.TXT"});
    store_directory(tree);
    fs::remove(at("A.TXT"));

    check_tree({}, Answer::Ok);

    EXPECT_EQ(surface.report,
              crlf_lines({kDashes, "No errors found with Dirs", "", "Missing File " + at("A.TXT"),
                          kDashes, " 1 missing Files", "",
                          "Files are missing , restore them or save tree again "}) +
                  archive_line());
    EXPECT_TRUE(queries().empty());
    EXPECT_TRUE(fs::exists(at("a.txt")));
    EXPECT_EQ(surface.light, Light::Red);
}

// Two directories whose names differ only in case would be one directory listed twice, which
// no check could read back: the walk refuses them, naming them where they are, and the
// archive stored before stays as it was.
TEST_F(CaseBlindCheck, DirectoriesDifferingOnlyInCaseAreRefusedAtStore) {
    make_tree(tree, {"sub/in.txt"});
    store_directory(tree);
    ASSERT_TRUE(engine.state.store_ok);
    const std::string stored = read_file(engine.state.archive_name);
    make_tree(tree, {"SUB/x.txt"});
    surface.boxes.clear();

    store_directory(tree);

    EXPECT_FALSE(engine.state.store_ok);
    ASSERT_EQ(surface.boxes.size(), 2u); // the question, then the Error box
    EXPECT_EQ(surface.boxes[1].message, kWalkFailedText);
    EXPECT_NE(surface.boxes[1].detail.find("\"SUB\" and \"sub\" in " + tree), std::string::npos)
        << surface.boxes[1].detail;
    EXPECT_EQ(read_file(engine.state.archive_name), stored);
    EXPECT_EQ(surface.light, Light::Yellow);
}

// The check's own walk meets them first and says where they are; the junk file it never
// finished is not blamed, and nothing is deleted.
TEST_F(CaseBlindCheck, DirectoriesDifferingOnlyInCaseStopACheckNamingThem) {
    make_tree(tree, {"sub/in.txt"});
    store_directory(tree);
    make_tree(tree, {"SUB/x.txt"});

    check_tree({}, Answer::Ok);

    ASSERT_EQ(surface.boxes.size(), 1u);
    EXPECT_EQ(surface.boxes[0].message, kWalkFailedText);
    EXPECT_NE(surface.boxes[0].detail.find("\"SUB\" and \"sub\" in " + tree), std::string::npos)
        << surface.boxes[0].detail;
    EXPECT_EQ(surface.report.find("junk"), std::string::npos) << surface.report;
    EXPECT_TRUE(fs::exists(at("SUB/x.txt")));
    EXPECT_TRUE(fs::exists(at("sub/in.txt")));
    EXPECT_EQ(surface.light, Light::Red);
}

// An archive written by hand that spells every path in capitals, and lists two directories
// in another order than the walk: the blocks are still paired by directory, the archive
// counts as the checked directory's own, and a redundant file is offered and deleted.
TEST_F(CaseBlindCheck, AnArchiveSpellingTheTreeOtherwisePairsItsBlocks) {
    make_tree(tree, {"keep.txt", "SUB/in.txt", "b/more.txt", "extra.txt"});
    engine.Dir1.set_path(tree);
    const std::string up = upper_case(tree);
    write_file(engine.state.archive_name, crlf_lines({"", up, "KEEP.TXT", "", up + "/B", "MORE.TXT",
                                                      "", up + "/SUB", "In.Txt"}));

    check_tree({}, Answer::Ok);

    EXPECT_EQ(surface.report, crlf_lines({kDashes, "No errors found with Dirs", "",
                                          "redundant File " + at("extra.txt"), kDashes,
                                          " 1 redundant Files", "", at("extra.txt") + " Deleted"}) +
                                  archive_line());
    expect_file_deletion(at("extra.txt"), at("keep.txt"));
    EXPECT_EQ(surface.light, Light::Green);
}

TEST_F(CaseBlindCheck, AnArchiveListingOneDirectoryInTwoSpellingsIsRefused) {
    make_tree(tree, {"sub/"});
    engine.Dir1.set_path(tree);
    write_file(engine.state.archive_name, crlf_lines({"", tree, "", at("sub"), "", at("SUB")}));

    check_tree({}, Answer::Ok);

    ASSERT_EQ(surface.boxes.size(), 1u);
    EXPECT_NE(surface.boxes[0].message.find("repeats the directory"), std::string::npos)
        << surface.boxes[0].message;
    EXPECT_EQ(surface.light, Light::Red);
    EXPECT_TRUE(fs::exists(at("sub")));
}

// Storing over an archive that spells the same directory in other capitals replaces the
// directory's own snapshot: no word of another directory's.
TEST_F(CaseBlindCheck, AnArchiveInOtherCapitalsIsTheDirectorysOwn) {
    make_tree(tree, {"a.txt"});
    engine.Dir1.set_path(tree);
    write_file(engine.state.archive_name, crlf_lines({"", upper_case(tree), "A.TXT"}));
    surface.answers = {Answer::Cancel};
    engine.Command1_Click();
    EXPECT_EQ(surface.report.find("holds the snapshot"), std::string::npos) << surface.report;
    EXPECT_EQ(surface.boxes.back().message, "O.K to REPLACE archive");
}

// Names are Unicode and the disk spells them in UTF-8; the archive was written in the legacy
// code page (Latin-1 here) by an older program: it still compares, name by name.
class LegacyArchiveCheck : public CaseBlindCheck {
  protected:
    LegacyArchiveCheck() : CaseBlindCheck(true) {}
};

TEST_F(LegacyArchiveCheck, ComparesWithTheTreeSpelledInUtf8) {
    make_tree(tree, {"caf\xC3\xA9.txt", "M\xC3\xBCll/"});
    engine.Dir1.set_path(tree);
    write_file(engine.state.archive_name,
               crlf_lines({"", tree, "caf\xE9.txt", "", tree + "/M\xFCll"}));

    check_tree({}, Answer::Ok);

    EXPECT_EQ(surface.report, clean_report());
    EXPECT_EQ(surface.light, Light::Green);
}

// The data directory inside the walked tree, its path spelled in other capitals than the
// walk's (through a link, since this disk keeps case): it is still left out whole.
TEST(CaseBlindDataDirectory, InsideTheTreeInAnotherCaseIsLeftOut) {
    TempDir scratch;
    const std::string tree = scratch / "tree";
    make_tree(tree, {"a.txt", "arborin/"});
    fs::create_directory_symlink(tree, scratch / "TREE");
    PlatformLocations locations;
    locations.working_directory = scratch / "TREE/arborin";
    locations.windows_directory = scratch / "sys";
    const NativePlatform native(locations);
    const CaseBlindPlatform blind(native);
    MemorySurface surface;
    Engine engine(blind, surface);
    engine.Load({});

    engine.Dir1.set_path(tree);
    surface.answers = {Answer::Ok};
    engine.Command1_Click();
    ASSERT_TRUE(engine.state.store_ok);
    EXPECT_EQ(read_file(engine.state.archive_name), crlf_lines({"", tree, "a.txt"}));

    engine.Dir1.set_path(tree);
    surface.default_answer = Answer::Ok;
    engine.Command4_Click();
    EXPECT_EQ(surface.light, Light::Green) << surface.report;
    EXPECT_TRUE(fs::exists(scratch / "tree/arborin/junk.tmp"));
}

} // namespace
} // namespace arborin::testing
