/*
 * Tests that each command reports what it found and did to the surface as structured events, and
 * tags each question it asks with a Prompt kind. The fixture stores a tree first, then clears
 * events and prompts so that each test sees only what the later check emits. Tests compare the
 * whole event sequence, including deletions and failed deletions, against the expected order.
 */
#include "support/tree_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <vector>

namespace arborin::testing {
namespace {

using Kind = ResultEvent::Kind;
using Event = MemorySurface::Event;

// What a command found and did reaches the surface as data too, matching the report's lines,
// and every question says which it is.
class ResultEvents : public TreeRig {
  protected:
    // The clears run after the store succeeds, so its own Stored event and CreateArchive prompt
    // are dropped and later expectations start empty.
    void store(std::initializer_list<std::string_view> entries) {
        make_tree(tree, entries);
        store_directory(tree);
        ASSERT_TRUE(engine.state.store_ok);
        surface.events.clear();
        surface.prompts.clear();
    }

    // The event a check emits when it reaches its end: the flag is false and the archive is named,
    // with no reason.
    Event checked() const { return {Kind::Checked, false, engine.state.archive_name, {}}; }
};

// Two stores in a row: the first asks to create, the second asks to replace, and each emits the
// same Stored event.
TEST_F(ResultEvents, StoreTellsItsQuestionAndTheArchiveItWrote) {
    make_tree(tree, {"a.txt"});
    store_directory(tree);
    store_directory(tree);

    EXPECT_EQ(surface.prompts,
              (std::vector<Prompt>{Prompt::CreateArchive, Prompt::ReplaceArchive}));
    const Event stored{Kind::Stored, false, engine.state.archive_name, {}};
    EXPECT_EQ(surface.events, (std::vector<Event>{stored, stored}));
}

TEST_F(ResultEvents, DirectoryStageTellsFindingsAndEveryEntryItDeleted) {
    store({"OLD/", "KEEP/"});
    fs::remove(at("OLD"));
    make_tree(tree, {"NEW/a.txt"});
    check_tree({Answer::Ok}, Answer::Cancel);

    EXPECT_EQ(surface.prompts, std::vector<Prompt>{Prompt::DeleteDirectories});
    // Findings come first, then deletions, with a directory's contents deleted before the
    // directory itself, and Checked comes last.
    EXPECT_EQ(surface.events, (std::vector<Event>{{Kind::Missing, true, at("OLD"), {}},
                                                  {Kind::Redundant, true, at("NEW"), {}},
                                                  {Kind::Deleted, false, at("NEW/a.txt"), {}},
                                                  {Kind::Deleted, true, at("NEW"), {}},
                                                  checked()}));
}

TEST_F(ResultEvents, FileStageTellsADeletionThatFailedWithItsReason) {
    store({"a.txt", "b.txt"});
    fs::remove(at("b.txt"));
    make_tree(tree, {"x.txt", "y.txt"});
    // Removing x.txt just before the answer makes its deletion fail, which yields NotDeleted with
    // a reason that the report repeats.
    surface.before_answer = [&](std::string_view) { fs::remove(at("x.txt")); };
    check_tree({Answer::Ok}, Answer::Cancel);

    ASSERT_EQ(surface.events.size(), 6u);
    EXPECT_EQ(surface.prompts, std::vector<Prompt>{Prompt::DeleteFiles});
    const std::vector<Event> found{{Kind::Missing, false, at("b.txt"), {}},
                                   {Kind::Redundant, false, at("x.txt"), {}},
                                   {Kind::Redundant, false, at("y.txt"), {}}};
    EXPECT_EQ(std::vector<Event>(surface.events.begin(), surface.events.begin() + 3), found);
    const Event& failed = surface.events[3];
    EXPECT_EQ(failed.kind, Kind::NotDeleted);
    EXPECT_EQ(failed.path, at("x.txt"));
    EXPECT_NE(surface.report.find(at("x.txt") + " could not be deleted: " + failed.reason),
              std::string::npos)
        << surface.report;
    EXPECT_EQ(surface.events[4], (Event{Kind::Deleted, false, at("y.txt"), {}}));
    EXPECT_EQ(surface.events[5], checked());
}

// An archive that does not parse stops the check before any finding, so no event at all is
// emitted, not even Checked; only a message box appears.
TEST_F(ResultEvents, ACheckStoppedByABadArchiveIsNotChecked) {
    store({"a.txt"});
    write_file(native(engine.state.archive_name), "not a snapshot");
    check_tree({}, Answer::Cancel);

    EXPECT_TRUE(surface.events.empty());
    EXPECT_FALSE(surface.boxes.empty());
}

} // namespace
} // namespace arborin::testing
