/*
 * Tests the Store system (Command2_Click) and Scan system (Command3_Click) commands on a rig whose
 * system directory holds ini files and other files. Each test scripts the answers to the query
 * boxes in the order they will be asked, clicks, and then checks the ini store, the system
 * directory, the box texts, the report pane, the light and Dir1's path. ScanRig first runs a store
 * with both answers OK, so an archive and stored copies exist for the scan tests. It then moves
 * Dir1 back to the data directory, so Scan system must move to the system directory again.
 */
#include "support/engine_rig.h"

#include <gtest/gtest.h>

namespace arborin {
namespace {

namespace fs = std::filesystem;
using testing::below;
using testing::EngineRig;
using testing::read_file;
using testing::write_file;

// Turns each box into "Query: " or "Error: " plus its message, in the order shown, so a whole
// dialog sequence can be compared in one expectation; box details are left out.
std::vector<std::string> box_texts(const MemorySurface& surface) {
    std::vector<std::string> texts;
    for (const auto& box : surface.boxes) {
        texts.push_back((box.is_query ? "Query: " : "Error: ") + box.message);
    }
    return texts;
}

// The system directory gets two ini files whose extensions differ in case, a non-ini file and a
// dot-named ini file; the tests show which of them the ini phase copies.
struct SystemRig : EngineRig {
    SystemRig() {
        write_file(below(sys, "a.ini"), "new a");
        write_file(below(sys, "B.INI"), "new b");
        write_file(below(sys, "c.txt"), "not an ini file");
        write_file(below(sys, ".point.ini"), "point");
        start();
    }
    std::string store() const { return engine->state.ini_store; }
};

TEST(StoreSystem, OkCopiesTheListedIniFilesThenStoresTheSystemTree) {
    SystemRig rig;
    // Seeded before the click: a.ini must be overwritten, while keep.ini has no counterpart in the
    // system directory and must survive.
    write_file(below(rig.store(), "a.ini"), "old a");
    write_file(below(rig.store(), "keep.ini"), "kept");
    rig.surface.answers = {Answer::Ok, Answer::Ok};
    rig.engine->Command2_Click();

    EXPECT_EQ(box_texts(rig.surface), (std::vector<std::string>{"Query: O.K to STORE ini files",
                                                                "Query: O.K to CREATE archive"}));
    EXPECT_EQ(read_file(below(rig.store(), "a.ini")), "new a");
    EXPECT_EQ(read_file(below(rig.store(), "B.INI")), "new b");
    EXPECT_EQ(read_file(below(rig.store(), "keep.ini")), "kept");
    // Only names ending in .ini, in either case, are copied: c.txt is not, and .point.ini is
    // copied despite its leading dot.
    EXPECT_FALSE(fs::exists(below(rig.store(), "c.txt")));
    EXPECT_EQ(read_file(below(rig.store(), ".point.ini")), "point");

    const std::string archive = rig.engine->state.archive_name;
    EXPECT_EQ(fs::path(archive).parent_path(), rig.data);
    EXPECT_EQ(rig.surface.report, "Tree stored in file " + archive);
    // The archive holds an empty line, the scanned root, then the names in byte order:
    // ".point.ini", "B.INI", "a.ini", "c.txt", since '.' < 'B' < 'a' < 'c'.
    EXPECT_EQ(read_file(archive),
              testing::crlf_lines({"", rig.sys, ".point.ini", "B.INI", "a.ini", "c.txt"}));
    EXPECT_EQ(rig.surface.light, Light::Green);
    EXPECT_EQ(rig.engine->File1.pattern(), "*.*");
    EXPECT_EQ(rig.engine->Dir1.path(), rig.sys);
}

// Cancel to the first query leaves the store empty, yet Dir1 still moves to the system directory
// and the second query is still asked.
TEST(StoreSystem, CancelCopiesNothingButStillMovesAndAsksItsOwnQuestion) {
    SystemRig rig;
    rig.surface.answers = {Answer::Cancel, Answer::Cancel};
    rig.engine->Command2_Click();
    EXPECT_EQ(box_texts(rig.surface), (std::vector<std::string>{"Query: O.K to STORE ini files",
                                                                "Query: O.K to CREATE archive"}));
    EXPECT_TRUE(fs::is_empty(rig.store()));
    EXPECT_EQ(rig.engine->Dir1.path(), rig.sys);
    EXPECT_FALSE(fs::exists(rig.engine->state.archive_name));
}

TEST(StoreSystem, AMissingIniStoreIsCreatedAgainAndSaidSo) {
    SystemRig rig;
    // The store is removed after start-up, so the click itself must make it again before copying.
    fs::remove_all(rig.store());
    rig.surface.answers = {Answer::Ok, Answer::Cancel};
    rig.engine->Command2_Click();
    EXPECT_EQ(read_file(below(rig.store(), "a.ini")), "new a");
    EXPECT_NE(rig.surface.report.find("created again"), std::string::npos);
}

TEST(StoreSystem, WithoutAChangeSinceStartUpItEndsAfterTheIniPhase) {
    EngineRig rig;
    write_file(below(rig.sys, "a.ini"), "a");
    PlatformLocations locations = rig.make_locations();
    // With the working directory already on the system directory, the command stops after the ini
    // phase: only one query is asked and no archive name is set.
    locations.working_directory = rig.sys; // the lists stand on the system directory already
    NativePlatform platform(locations);
    Engine engine(platform, rig.surface);
    engine.Load("help");
    rig.surface.answers = {Answer::Ok};
    engine.Command2_Click();
    EXPECT_EQ(box_texts(rig.surface), std::vector<std::string>{"Query: O.K to STORE ini files"});
    EXPECT_EQ(read_file(below(engine.state.ini_store, "a.ini")), "a");
    EXPECT_EQ(engine.state.archive_name, "");
}

// The archive and stored copies that the scan tests restore from come from this store; the boxes
// are cleared so each test sees only its own.
struct ScanRig : SystemRig {
    ScanRig() {
        surface.answers = {Answer::Ok, Answer::Ok}; // store the ini files and the tree
        engine->Command2_Click();
        surface.boxes.clear();
        engine->Dir1.set_path(data); // away from the system directory again
    }
};

// Without a prior store there is no archive: no query is asked, Dir1 still moves, and the report
// says " Not found !".
TEST(ScanSystem, WithoutAnArchiveItEndsAfterItsFirstMove) {
    SystemRig rig;
    rig.engine->Command3_Click();
    EXPECT_TRUE(rig.surface.boxes.empty());
    EXPECT_EQ(rig.engine->Dir1.path(), rig.sys);
    EXPECT_NE(rig.surface.report.find(" Not found !"), std::string::npos);
}

TEST(ScanSystem, OkRestoresTheIniFilesAndChecksTheSystemTree) {
    ScanRig rig;
    write_file(below(rig.sys, "a.ini"), "changed by an installer");
    write_file(below(rig.sys, "B.INI"), "changed too");
    rig.surface.answers = {Answer::Ok};
    rig.engine->Command3_Click();

    EXPECT_EQ(box_texts(rig.surface), std::vector<std::string>{"Query: O.K to RESTORE ini files"});
    EXPECT_EQ(read_file(below(rig.sys, "a.ini")), "new a");
    EXPECT_EQ(read_file(below(rig.sys, "B.INI")), "new b");
    EXPECT_EQ(read_file(below(rig.sys, ".point.ini")), "point");
    const std::string& archive = rig.engine->state.archive_name;
    // Two sections, each of 50 dashes, a verdict and an empty line, one for directories and one
    // for files, followed by the archive name.
    EXPECT_EQ(rig.surface.report,
              testing::crlf_lines({std::string(50, '-'), "No errors found with Dirs", "",
                                   std::string(50, '-'), "No errors found with Files", ""}) +
                  "(archive name is " + archive + " )");
    EXPECT_EQ(rig.surface.light, Light::Green);
    EXPECT_FALSE(rig.engine->state.busy);
    EXPECT_EQ(rig.engine->Dir1.path(), rig.sys);
}

TEST(ScanSystem, CancelRestoresNothingAndTheCheckStillRuns) {
    ScanRig rig;
    write_file(below(rig.sys, "a.ini"), "changed by an installer");
    rig.surface.answers = {Answer::Cancel};
    rig.engine->Command3_Click();
    EXPECT_EQ(read_file(below(rig.sys, "a.ini")), "changed by an installer");
    EXPECT_NE(rig.surface.report.find("No errors found with Files"), std::string::npos);
    EXPECT_EQ(rig.surface.light, Light::Green);
}

TEST(ScanSystem, AFileThatCannotBeCopiedIsReportedAndTheOthersAreCopied) {
    ScanRig rig;
    // z.ini exists only in the store, so the restore tries to put it where a directory stands.
    write_file(below(rig.store(), "z.ini"), "stored only");
    fs::create_directory(below(rig.sys, "z.ini")); // a directory stands where the copy must go
    write_file(below(rig.sys, "a.ini"), "changed");
    // OK answers the restore query; Cancel answers the deletion query the check then offers.
    rig.surface.answers = {Answer::Ok, Answer::Cancel};
    rig.engine->Command3_Click();
    EXPECT_EQ(read_file(below(rig.sys, "a.ini")), "new a");
    // The check rewrites the report pane, so the problem is also told in an Error box.
    ASSERT_GE(rig.surface.boxes.size(), 2u);
    EXPECT_EQ(rig.surface.boxes[1].message, "Some ini files could not be copied .");
    EXPECT_NE(rig.surface.boxes[1].detail.find(below(rig.sys, "z.ini") +
                                               " is not a regular file : not replaced"),
              std::string::npos)
        << rig.surface.boxes[1].detail;
    // The directory z.ini is absent from the archive, so the check reports it as redundant.
    EXPECT_NE(rig.surface.report.find("redundant Dir " + below(rig.sys, "z.ini")),
              std::string::npos);
    // The check's report keeps what the box told, at its end.
    EXPECT_TRUE(rig.surface.report.ends_with(
        testing::crlf_lines({"Some ini files could not be copied .",
                             below(rig.sys, "z.ini") + " is not a regular file : not replaced"})))
        << rig.surface.report;
    // Cancelling the deletion leaves the directory in place.
    EXPECT_TRUE(fs::is_directory(below(rig.sys, "z.ini")));
}

TEST(ScanSystem, AMissingIniStoreRestoresNothingAndSaysSo) {
    ScanRig rig;
    fs::remove_all(rig.store());
    rig.surface.answers = {Answer::Ok};
    rig.engine->Command3_Click();
    // With the store gone, the restore query is followed by a single Error box saying no ini file
    // was restored, and the check still runs to green.
    ASSERT_EQ(rig.surface.boxes.size(), 2u);
    EXPECT_NE(rig.surface.boxes[1].detail.find("is missing : no ini file was restored"),
              std::string::npos);
    EXPECT_NE(rig.surface.report.find("No errors found with Files"), std::string::npos);
    EXPECT_EQ(rig.surface.light, Light::Green);
}

} // namespace
} // namespace arborin
