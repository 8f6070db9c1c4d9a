#include "support/deep_tree.h"
#include "support/engine_rig.h"
#include "support/forwarding_platform.h"

#include <gtest/gtest.h>

namespace arborin {
namespace {

namespace fs = std::filesystem;
using testing::add_too_deep_directory;
using testing::below;
using testing::crlf_lines;
using testing::EngineRig;
using testing::read_file;

// The example tree: DATA holds notes.txt and the subdirectories A and B; A holds a.txt and
// the empty X; B holds b1.txt and b2.txt.
struct ExampleTree : ::testing::Test {
    EngineRig rig;
    std::string data_dir = rig.scratch / "DATA";
    std::string target = below(rig.data, "out.snap");
    Engine* engine = nullptr;

    void SetUp() override {
        testing::make_tree(data_dir, {"notes.txt", "A/a.txt", "A/X/", "B/b1.txt", "B/b2.txt"});
        engine = &rig.start();
        engine->Dir1.set_path(data_dir);
        engine->state.target_file = target;
        rig.surface.record_progress = true;
    }

    std::string expected_snapshot() const {
        return crlf_lines({"", data_dir, "notes.txt", "", below(data_dir, "A"), "a.txt", "",
                           below(data_dir, "A/X"), "", below(data_dir, "B"), "b1.txt", "b2.txt"});
    }
};

TEST_F(ExampleTree, WritesTheTwelveLinesMovesTheBarSixStepsAndEndsOnTheStart) {
    engine->store_tree();
    EXPECT_EQ(read_file(target), expected_snapshot());
    EXPECT_EQ(rig.surface.progress, (std::vector<double>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_TRUE(engine->state.store_ok);
    EXPECT_FALSE(engine->state.busy);
    EXPECT_EQ(engine->Dir1.path(), data_dir);
    EXPECT_EQ(engine->File1.path(), data_dir);
    EXPECT_TRUE(rig.surface.boxes.empty());
    // The walk passes through the tree without touching the selection's report or light.
    EXPECT_EQ(rig.surface.lights, std::vector<Light>{Light::Red});
    EXPECT_EQ(engine->state.archive_name,
              below(rig.data, "DATA.") + std::to_string(std::count(data_dir.begin(), data_dir.end(),
                                                                   testing::kSeparator)));
}

TEST_F(ExampleTree, BeginsWithTheFirstSubdirectoryWhateverEntryIsHighlighted) {
    engine->Dir1.set_list_index(1);
    engine->store_tree();
    EXPECT_EQ(read_file(target), expected_snapshot());
}

TEST_F(ExampleTree, TwoWalksOfAnUnchangedTreeWriteIdenticalFiles) {
    engine->store_tree();
    const std::string first = read_file(target);
    engine->store_tree();
    EXPECT_EQ(read_file(target), first);
}

TEST_F(ExampleTree, TargetThatCannotBeOpenedFailsWithoutMovingTheLists) {
    engine->state.target_file = rig.scratch / "no-such-dir/out.snap";
    engine->store_tree();
    EXPECT_FALSE(engine->state.store_ok);
    EXPECT_FALSE(engine->state.busy);
    EXPECT_FALSE(fs::exists(engine->state.target_file));
    ASSERT_EQ(rig.surface.boxes.size(), 1u);
    EXPECT_EQ(rig.surface.boxes[0].message, kWalkFailedText);
    EXPECT_FALSE(rig.surface.boxes[0].is_query);
    EXPECT_NE(rig.surface.boxes[0].detail.find("no-such-dir"), std::string::npos);
    EXPECT_EQ(engine->Dir1.path(), data_dir);
}

TEST_F(ExampleTree, LinkToADirectoryIsListedAsAFileAndNotFollowed) {
    testing::make_tree(rig.scratch / "outside", {"secret.txt", "deeper/"});
    fs::create_directory_symlink(rig.scratch / "outside", fs::path(data_dir) / "B" / "link");
    engine->store_tree();
    EXPECT_EQ(read_file(target), crlf_lines({"", data_dir, "notes.txt", "", below(data_dir, "A"),
                                             "a.txt", "", below(data_dir, "A/X"), "",
                                             below(data_dir, "B"), "b1.txt", "b2.txt", "link"}));
}

// A chain of directories d1/d2/.../dN below the start directory.
std::string make_chain(const std::string& start, int levels) {
    fs::path path = start;
    for (int level = 1; level <= levels; ++level) {
        path /= "d" + std::to_string(level);
    }
    fs::create_directories(path);
    return path.string();
}

TEST(StoreTreeDepth, TwentyLevelsAreWalkedAndTheTwentyFirstFailsKeepingTheFormerArchive) {
    EngineRig rig;
    const std::string start = rig.scratch / "deep";
    const std::string deepest = make_chain(start, 20);
    Engine& engine = rig.start();
    engine.Dir1.set_path(start);
    const std::string archive = engine.state.archive_name;
    engine.state.target_file = archive;

    engine.store_tree();
    ASSERT_TRUE(engine.state.store_ok);
    const std::string former = read_file(archive);
    EXPECT_NE(former.find(deepest + "\r\n"), std::string::npos);

    fs::create_directory(below(deepest, "d21"));
    const std::vector<Light> lights_before = rig.surface.lights;
    engine.store_tree();
    EXPECT_FALSE(engine.state.store_ok);
    EXPECT_FALSE(engine.state.busy);
    ASSERT_EQ(rig.surface.boxes.size(), 1u);
    EXPECT_EQ(rig.surface.boxes[0].message, kWalkFailedText);
    EXPECT_NE(rig.surface.boxes[0].detail.find("20 levels"), std::string::npos);
    EXPECT_EQ(read_file(archive), former);
    // Nothing looks as if work went on: the bar is empty, and the light is left to the
    // command that walked.
    EXPECT_EQ(rig.surface.value, 0);
    EXPECT_EQ(rig.surface.lights, lights_before);
    // Nothing is left beside the archive, and the lists are back on the start directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(rig.data), fs::directory_iterator()), 2);
    EXPECT_EQ(engine.Dir1.path(), start);
    EXPECT_EQ(engine.File1.path(), start);
}

TEST(StoreTreeFailure, AFailedFirstStoreLeavesNoArchive) {
    EngineRig rig;
    const std::string start = rig.scratch / "tree";
    make_chain(start, 21);
    Engine& engine = rig.start();
    engine.Dir1.set_path(start);
    engine.state.target_file = engine.state.archive_name;
    engine.store_tree();
    EXPECT_FALSE(engine.state.store_ok);
    EXPECT_FALSE(fs::exists(engine.state.archive_name));
}

TEST(StoreTreeFailure, ANameWithALineBreakCannotBeRecorded) {
    for (const char* name : {"bad\nname", "bad\rname"}) {
        EngineRig rig;
        const std::string start = rig.scratch / "tree";
        testing::make_tree(start, {"sub/ok.txt"});
        testing::write_file(fs::path(start) / "sub" / name, "x");
        Engine& engine = rig.start();
        engine.Dir1.set_path(start);
        engine.state.target_file = engine.state.archive_name;
        engine.store_tree();
        EXPECT_FALSE(engine.state.store_ok) << name;
        EXPECT_FALSE(fs::exists(engine.state.archive_name)) << name;
        ASSERT_EQ(rig.surface.boxes.size(), 1u);
        EXPECT_NE(rig.surface.boxes[0].detail.find("line break"), std::string::npos);
        EXPECT_EQ(engine.Dir1.path(), start);
    }
}

struct BarCase {
    int directories;
    std::vector<double> tail; // the last values written
};

class StoreTreeBar : public ::testing::TestWithParam<BarCase> {};

// The bar counts steps modulo 101 and is set to 0 at the end of the walk.
TEST_P(StoreTreeBar, CountsActivityModulo101) {
    EngineRig rig;
    const std::string start = rig.scratch / "flat";
    fs::create_directories(start);
    for (int i = 1; i < GetParam().directories; ++i) {
        fs::create_directory(below(start, "s") + std::to_string(i));
    }
    Engine& engine = rig.start();
    engine.Dir1.set_path(start);
    engine.state.target_file = below(rig.data, "out");
    rig.surface.record_progress = true;
    engine.store_tree();
    const auto& progress = rig.surface.progress;
    ASSERT_EQ(progress.size(), static_cast<std::size_t>(2 * (GetParam().directories - 1) + 1));
    const auto& tail = GetParam().tail;
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), progress.end() - tail.size()));
}

INSTANTIATE_TEST_SUITE_P(Cycle, StoreTreeBar,
                         ::testing::Values(BarCase{1, {0}}, BarCase{51, {99, 100, 0}},
                                           BarCase{52, {100, 0, 1, 0}}));

TEST(StoringFlow, StoresAfterOkAndReportsTheArchive) {
    EngineRig rig;
    const std::string tree = rig.scratch / "DATA";
    testing::make_tree(tree, {"a.txt"});
    Engine& engine = rig.start();

    engine.Command1_Click(); // no directory opened yet: nothing happens
    EXPECT_TRUE(rig.surface.boxes.empty());

    engine.Dir1.set_path(tree);
    const std::string archive = engine.state.archive_name;
    rig.surface.answers = {Answer::Ok};
    engine.Command1_Click();
    ASSERT_EQ(rig.surface.boxes.size(), 1u);
    EXPECT_EQ(rig.surface.boxes[0].message, "O.K to CREATE archive");
    EXPECT_EQ(rig.surface.boxes[0].detail, "Directory " + tree + "\nArchive " + archive);
    EXPECT_EQ(read_file(archive), crlf_lines({"", tree, "a.txt"}));
    EXPECT_EQ(rig.surface.report, "Tree stored in file " + archive);
    EXPECT_EQ(rig.surface.light, Light::Green);

    // Cancel on the replace prompt changes nothing.
    testing::make_tree(tree, {"b.txt"});
    rig.surface.replace_report("before");
    rig.surface.answers = {Answer::Cancel};
    engine.Command1_Click();
    EXPECT_EQ(rig.surface.boxes.back().message, "O.K to REPLACE archive");
    EXPECT_EQ(read_file(archive), crlf_lines({"", tree, "a.txt"}));
    EXPECT_EQ(rig.surface.report, "before");
    EXPECT_EQ(rig.surface.light, Light::Green);
}

// The platform, noting how each file it replaces is to be committed.
class DurabilityNoting final : public testing::ForwardingPlatform {
  public:
    using ForwardingPlatform::ForwardingPlatform;
    std::unique_ptr<Replacement> replace_file(const std::string& path,
                                              Durability durability) const override {
        asked.emplace_back(path, durability);
        return ForwardingPlatform::replace_file(path, durability);
    }
    mutable std::vector<std::pair<std::string, Durability>> asked;
};

// DATA, holding a.txt, stored through Store Tree answered OK by an engine started on the rig.
struct StoredData {
    Engine& engine;
    std::string tree;
    std::string archive;
};

StoredData store_data_tree(EngineRig& rig) {
    const std::string tree = rig.scratch / "DATA";
    testing::make_tree(tree, {"a.txt"});
    Engine& engine = rig.start();
    engine.Dir1.set_path(tree);
    std::string archive = engine.state.archive_name;
    rig.surface.answers = {Answer::Ok};
    engine.Command1_Click();
    return {engine, tree, std::move(archive)};
}

// An archive reaches the disk before it takes the former one's place; the junk file, which
// the check reads back at once, does not wait for the disk.
TEST(StoringFlow, OnlyTheArchiveWaitsForTheDisk) {
    const DurabilityNoting* noting = nullptr;
    EngineRig rig([&noting](const Platform& native) {
        auto made = std::make_unique<DurabilityNoting>(native);
        noting = made.get();
        return made;
    });
    const auto [engine, tree, archive] = store_data_tree(rig);
    engine.Command4_Click();
    EXPECT_EQ(rig.surface.light, Light::Green);
    const std::vector<std::pair<std::string, Durability>> expected{
        {archive, Durability::Lasting}, {engine.state.junk_file, Durability::Scratch}};
    EXPECT_EQ(noting->asked, expected);
}

// The platform, whose replacements stand in place but cannot be confirmed durable.
class UnconfirmedDurability final : public testing::ForwardingPlatform {
  public:
    using ForwardingPlatform::ForwardingPlatform;
    std::unique_ptr<Replacement> replace_file(const std::string& path,
                                              Durability durability) const override {
        struct Unconfirmed final : Replacement {
            std::unique_ptr<Replacement> real;
            void write(std::string_view bytes) override { real->write(bytes); }
            std::error_code commit() override {
                if (const auto error = real->commit()) {
                    return error;
                }
                return std::make_error_code(std::errc::io_error);
            }
        };
        auto made = std::make_unique<Unconfirmed>();
        made->real = ForwardingPlatform::replace_file(path, durability);
        return made;
    }
};

// A new archive in place whose flush the system could not confirm is told as stored, with
// that doubt, never as a failed store.
TEST(StoringFlow, AnArchiveInPlaceButNotConfirmedDurableIsToldAsStored) {
    EngineRig rig(
        [](const Platform& native) { return std::make_unique<UnconfirmedDurability>(native); });
    const auto [engine, tree, archive] = store_data_tree(rig);
    EXPECT_EQ(read_file(archive), crlf_lines({"", tree, "a.txt"}));
    EXPECT_EQ(rig.surface.light, Light::Green);
    EXPECT_EQ(rig.surface.report,
              "Tree stored in file " + archive + "\r\n" + "The archive " + archive +
                  " has been replaced , but the system could not confirm that it is safely on "
                  "the disk : " +
                  std::make_error_code(std::errc::io_error).message() + " .\r\n");
    EXPECT_EQ(rig.surface.boxes.size(), 1u); // the question only
}

TEST(StoringFlow, ADataDirectoryStoredListsNeitherItsArchivesNorAReplacementUnderWay) {
    EngineRig rig;
    testing::make_tree(rig.data, {"notes.txt"});
    Engine& engine = rig.start();
    engine.Dir1.set_path(rig.scratch.str());
    engine.Dir1.set_path(rig.data); // opening it names its archive inside it
    const std::string archive = engine.state.archive_name;
    engine.Command1_Click();
    const std::string first = read_file(archive);
    EXPECT_EQ(first, crlf_lines({"", rig.data, "notes.txt"}));
    engine.Command1_Click(); // the replacement under way is not listed
    EXPECT_EQ(read_file(archive), first);
}

} // namespace
} // namespace arborin

namespace arborin {
namespace {

// Two directories of one name at one depth share an archive: before one replaces the
// other's snapshot, the report names whose snapshot it is; its own is replaced silently.
TEST(StoringFlow, ReplacingAnotherDirectorysSnapshotNamesThatDirectory) {
    EngineRig rig;
    const std::string first = rig.scratch / "p1/W";
    const std::string second = rig.scratch / "p2/W";
    testing::make_tree(first, {"a.txt"});
    testing::make_tree(second, {"b.txt"});
    Engine& engine = rig.start();
    engine.Dir1.set_path(first);
    rig.surface.answers = {Answer::Ok, Answer::Cancel};
    engine.Command1_Click();
    engine.Command1_Click();
    EXPECT_EQ(rig.surface.report.find("holds the snapshot"), std::string::npos);

    engine.Dir1.set_path(second);
    rig.surface.answers = {Answer::Cancel};
    engine.Command1_Click();
    EXPECT_TRUE(rig.surface.report.ends_with(
        testing::crlf_lines({"The archive " + engine.state.archive_name +
                             " holds the snapshot of " + first + " , not of " + second + " ."})))
        << rig.surface.report;
    EXPECT_EQ(rig.surface.boxes.back().message, "O.K to REPLACE archive");
    EXPECT_EQ(read_file(engine.state.archive_name), testing::crlf_lines({"", first, "a.txt"}));
}

// A failed Store Tree keeps the yellow light; the report tells the failure below the line of
// the store before, which no longer stands alone, and says that the archive is as it was.
TEST(FailedWalk, StoreTreeStaysYellowAndTheReportSaysNothingWasStored) {
    EngineRig rig;
    const auto [engine, tree, archive] = store_data_tree(rig);
    ASSERT_EQ(rig.surface.light, Light::Green);
    const std::string stored = read_file(archive);
    add_too_deep_directory(tree);

    rig.surface.answers = {Answer::Ok};
    EXPECT_TRUE(engine.Command1_Click());

    EXPECT_EQ(rig.surface.light, Light::Yellow);
    ASSERT_EQ(rig.surface.boxes.back().message, kWalkFailedText);
    const std::string cause = rig.surface.boxes.back().detail;
    EXPECT_FALSE(cause.empty());
    EXPECT_EQ(rig.surface.report, "Tree stored in file " + archive + "\r\n" +
                                      testing::crlf_lines({std::string(kWalkFailedText), cause,
                                                           "Nothing was stored : the archive " +
                                                               archive + " is as it was ."}));
    EXPECT_EQ(read_file(archive), stored);
    EXPECT_EQ(rig.surface.value, 0);
}

// A check whose walk fails has found nothing: the green of the check before must not stay.
TEST(FailedWalk, ACheckThatCannotWalkTheTreeNeverLeavesGreen) {
    EngineRig rig;
    const auto [engine, tree, archive] = store_data_tree(rig);
    ASSERT_TRUE(engine.Command4_Click());
    ASSERT_EQ(rig.surface.light, Light::Green) << rig.surface.report;
    add_too_deep_directory(tree);

    EXPECT_TRUE(engine.Command4_Click());

    EXPECT_EQ(rig.surface.light, Light::Red);
    ASSERT_EQ(rig.surface.boxes.back().message, kWalkFailedText);
    EXPECT_TRUE(rig.surface.report.ends_with(
        testing::crlf_lines({std::string(kWalkFailedText), rig.surface.boxes.back().detail})))
        << rig.surface.report;
    // Only the first check reached its end.
    const auto checked = [&rig] {
        return std::count_if(
            rig.surface.events.begin(), rig.surface.events.end(),
            [](const auto& event) { return event.kind == ResultEvent::Kind::Checked; });
    };
    EXPECT_EQ(checked(), 1);
}

} // namespace
} // namespace arborin
