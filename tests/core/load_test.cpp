/*
 * Checks Engine::Load. It resolves the data directory, the ini store "windows" and junk.tmp inside
 * it, the lower-cased temp directory and where the file lists start. A visible file named vb32.exe
 * in the working directory moves the data directory to rig.fixed. Load still starts when the ini
 * store is blocked or cannot be created, and leaves the system paths empty when the system
 * directory is unknown. It also checks that Command5_Click only restores the help text and that
 * each light call repaints.
 */
#include "support/engine_rig.h"
#include "support/list_contents.h"

#include <gtest/gtest.h>

namespace arborin {
namespace {

using testing::below;
using testing::EngineRig;
namespace fs = std::filesystem;

TEST(Load, ResolvesTheDataDirectoryAndItsPaths) {
    EngineRig rig;
    // The text given to start becomes help_text and is shown in the report pane.
    Engine& engine = rig.start("the manual");
    const auto& s = engine.state;
    EXPECT_EQ(s.help_text, "the manual");
    EXPECT_EQ(s.win_dir, rig.sys);
    EXPECT_EQ(s.home_dir, rig.data);
    EXPECT_EQ(s.ini_store, below(rig.data, "windows"));
    EXPECT_EQ(s.junk_file, below(rig.data, "junk.tmp"));
    // Lines end with CR LF on every platform.
    EXPECT_EQ(s.nl, "\r\n");
    EXPECT_EQ(s.archive_name, "");
    EXPECT_FALSE(s.busy);
    EXPECT_FALSE(s.file_mode);
    EXPECT_TRUE(fs::is_directory(s.ini_store));
    // Start-up shows the manual in the pane and the lists stand on the working directory.
    EXPECT_EQ(rig.surface.report, "the manual");
    EXPECT_EQ(engine.Dir1.path(), rig.data);
    EXPECT_EQ(engine.File1.path(), rig.data);
}

// The lists stand on the working directory before start-up creates the ini store there: once
// start-up is done they show the disk as it is, the new store among the directories.
// A launcher that names the data directory starts the lists in the user's own folder: the
// archives go to the data directory, and the lists show the user's files, not the program's.
TEST(Load, ListsStartWhereTheLauncherSaysWhileTheDataStaysInTheDataDirectory) {
    // Builds its own platform instead of using EngineRig, so that the working directory and the
    // list directory can differ; entries ending in '/' are made as directories.
    testing::TempDir scratch;
    testing::make_tree(scratch.path(), {"data/", "user/file.txt", "sys/"});
    PlatformLocations locations;
    locations.working_directory = scratch / "data";
    locations.list_directory = scratch / "user";
    locations.windows_directory = scratch / "sys";
    const NativePlatform platform(locations);
    MemorySurface surface;
    Engine engine(platform, surface);
    engine.Load("help");
    EXPECT_EQ(engine.state.home_dir, scratch / "data");
    EXPECT_EQ(engine.state.ini_store, scratch / "data/windows");
    EXPECT_TRUE(fs::is_directory(testing::native(engine.state.ini_store)));
    EXPECT_EQ(engine.Dir1.path(), scratch / "user");
    EXPECT_EQ(engine.File1.path(), scratch / "user");
    // Only file.txt is listed, which shows the list reads the user folder and not the data
    // directory.
    ASSERT_EQ(engine.File1.list_count(), 1u);
    EXPECT_EQ(engine.File1.list(0), "file.txt");
}

// The lists stand on the working directory before start-up creates the ini store there; once
// start-up is done they show the disk as it is, with the new store among the directories.
TEST(Load, ListsShowTheIniStoreItHasJustCreated) {
    EngineRig rig;
    testing::make_tree(rig.data, {"DATA/", "notes.txt"});
    Engine& engine = rig.start();
    ASSERT_TRUE(fs::is_directory(below(rig.data, "windows")));
    // "windows" appears among the subdirectories, so the lists were read after Load created it.
    EXPECT_EQ(testing::subdirs_of(engine.Dir1),
              (std::vector<std::string>{below(rig.data, "DATA"), below(rig.data, "windows")}));
    EXPECT_EQ(testing::files_of(engine.File1), std::vector<std::string>{"notes.txt"});
}

TEST(Load, TempDirIsLowerCaseWithTrailingSeparator) {
    EngineRig rig;
    const std::string sys = rig.scratch / "SysDir";
    fs::create_directories(sys);
    PlatformLocations locations = rig.make_locations();
    locations.windows_directory = sys;
    NativePlatform platform(locations);
    Engine engine(platform, rig.surface);
    engine.Load("help");
    // The whole path is lower-cased, not just the added part: for example ".../SysDir/temp/"
    // becomes ".../sysdir/temp/".
    std::string expected = below(sys, "temp/");
    std::transform(expected.begin(), expected.end(), expected.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(engine.state.temp_dir, expected);
    EXPECT_NE(engine.state.temp_dir.find(below("sysdir", "temp/")), std::string::npos);
}

struct MarkerCase {
    const char* name;
    const char* entry; // what stands in the working directory ('/' at the end: a directory)
    bool moves_to_fixed;
};

class LoadMarker : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(LoadMarker, OnlyAVisibleMarkerFileMovesTheDataDirectory) {
    EngineRig rig;
    testing::make_tree(rig.data, {GetParam().entry});
    // rig.fixed is created first, so a case that moves there can also create its ini store.
    fs::create_directories(rig.fixed);
    Engine& engine = rig.start();
    // Only a regular file named exactly vb32.exe moves the data directory; a directory of that
    // name, or a longer file name, leaves it in place.
    const std::string home = GetParam().moves_to_fixed ? rig.fixed : rig.data;
    EXPECT_EQ(engine.state.home_dir, home);
    EXPECT_EQ(engine.state.ini_store, below(home, "windows"));
    EXPECT_EQ(engine.state.junk_file, below(home, "junk.tmp"));
    EXPECT_TRUE(fs::is_directory(below(home, "windows")));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadMarker,
                         ::testing::Values(MarkerCase{"MarkerFile", "vb32.exe", true},
                                           MarkerCase{"MarkerDirectory", "vb32.exe/", false},
                                           MarkerCase{"OtherFile", "vb32.exe.txt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file already named "windows" is neither replaced nor changed, yet state still names it as the
// ini store.
TEST(Load, IniStorePresentAsFileCreatesNothing) {
    EngineRig rig;
    testing::write_file(below(rig.data, "windows"), "not a directory");
    Engine& engine = rig.start();
    EXPECT_EQ(engine.state.ini_store, below(rig.data, "windows"));
    EXPECT_TRUE(fs::is_regular_file(below(rig.data, "windows")));
    EXPECT_EQ(testing::read_file(below(rig.data, "windows")), "not a directory");
}

TEST(Load, StartsEvenWhenTheIniStoreCannotBeCreated) {
    EngineRig rig;
    testing::write_file(below(rig.data, "vb32.exe"), "marker");
    // The fixed data directory does not exist, so its store cannot be created.
    Engine& engine = rig.start();
    // The marker alone moves home_dir, even though rig.fixed does not exist; no box is shown and
    // nothing is created.
    EXPECT_EQ(engine.state.home_dir, rig.fixed);
    EXPECT_FALSE(fs::exists(rig.fixed));
    EXPECT_TRUE(rig.surface.boxes.empty());
}

TEST(Load, UnknownSystemDirectoryLeavesItEmpty) {
    EngineRig rig;
    PlatformLocations locations = rig.make_locations();
    locations.windows_directory = rig.scratch / "no-such-dir";
    NativePlatform platform(locations);
    Engine engine(platform, rig.surface);
    engine.Load("help");
    // An unknown system directory leaves both win_dir and the temp directory derived from it
    // empty.
    EXPECT_EQ(engine.state.win_dir, "");
    EXPECT_EQ(engine.state.temp_dir, "");
    // The system commands then refuse with an Error box and do nothing else.
    engine.Command2_Click();
    engine.Command3_Click();
    // Command2_Click and Command3_Click each raise exactly one Error box and set no archive name.
    ASSERT_EQ(rig.surface.boxes.size(), 2u);
    EXPECT_FALSE(rig.surface.boxes[0].is_query);
    EXPECT_FALSE(rig.surface.boxes[1].is_query);
    EXPECT_EQ(engine.state.archive_name, "");
}

TEST(Help, PutsBackTheHelpTextAndTouchesNothingElse) {
    EngineRig rig;
    Engine& engine = rig.start("manual text");
    // Each of the light, the report and value is set away from its start value, so the test can
    // see which ones Command5_Click restores.
    engine.red();
    rig.surface.replace_report("a report the user typed over");
    rig.surface.value = 42;
    engine.Command5_Click();
    EXPECT_EQ(rig.surface.report, "manual text");
    EXPECT_EQ(rig.surface.light, Light::Red);
    EXPECT_EQ(rig.surface.value, 42);
}

// Every light call repaints, even one that repeats the current colour: four calls give four
// repaints.
TEST(Lights, ExactlyTheLastOneShowsAndEachRepaints) {
    EngineRig rig;
    Engine& engine = rig.start();
    const int before = rig.surface.repaints;
    engine.green();
    engine.red();
    engine.yellow();
    engine.yellow();
    EXPECT_EQ(rig.surface.light, Light::Yellow);
    EXPECT_EQ(rig.surface.repaints - before, 4);
}

} // namespace
} // namespace arborin
