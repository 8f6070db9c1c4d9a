/*
 * Tests how archives are named and found. archive_path_for builds a path in a home directory from
 * the last component of a directory and its depth below the root, and archive_exists reports only
 * files. When Dir1's path changes, the Engine names the archive, reports with a light whether it
 * exists and points File1 at the directory, unless it is busy.
 */
#include "core/engine.h"
#include "snapshot/archive.h"
#include "support/engine_rig.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace arborin {
namespace {

// Each case gives the directory, the home directory that archives go in, the separator, and the
// expected archive path.
struct NamingCase {
    const char* directory;
    const char* home_dir;
    char sep;
    const char* archive;
};

class ArchiveNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(ArchiveNaming, NamesByLastComponentAndDepth) {
    const auto& c = GetParam();
    EXPECT_EQ(archive_path_for(c.directory, c.home_dir, c.sep), c.archive);
}

// For example, C:\WINDOWS\SYSTEM lies two components below C:\, so its last component SYSTEM gets
// ".2" in C:\TOOLS. A root has no last component and becomes Root.0, which does not clash with a
// real Root at depth 1. Points already in the name are kept, so "dot." becomes "dot..2", and the
// home is used exactly as it is spelled.
INSTANTIATE_TEST_SUITE_P(
    Backslash, ArchiveNaming,
    ::testing::Values(
        NamingCase{R"(C:\)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\Root.0)"},
        NamingCase{R"(D:\)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\Root.0)"},
        NamingCase{R"(C:\WINDOWS)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\WINDOWS.1)"},
        NamingCase{R"(D:\WINDOWS)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\WINDOWS.1)"},
        NamingCase{R"(C:\WINDOWS\SYSTEM)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\SYSTEM.2)"},
        NamingCase{R"(C:\DATA\SYSTEM)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\SYSTEM.2)"},
        NamingCase{R"(C:\Program Files\My Tools)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\My Tools.2)"},
        NamingCase{R"(C:\A\B\C\D)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\D.4)"},
        NamingCase{R"(C:\Root)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\Root.1)"},
        NamingCase{R"(C:\MY.DIR)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\MY.DIR.1)"},
        NamingCase{R"(C:\DATA)", R"(c:\arborin)", '\\', R"(c:\arborin\DATA.1)"},
        // Depth counts below the root, whichever form the root takes.
        NamingCase{R"(\\?\C:\)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\Root.0)"},
        NamingCase{R"(\\?\C:\WINDOWS\SYSTEM)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\SYSTEM.2)"},
        NamingCase{R"(\\server\share\)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\Root.0)"},
        NamingCase{R"(\\server\share\DATA)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\DATA.1)"},
        NamingCase{R"(\\?\UNC\server\share\A\B)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\B.2)"},
        NamingCase{R"(C:\EDGE\dot.)", R"(C:\TOOLS)", '\\', R"(C:\TOOLS\dot..2)"},
        NamingCase{R"(C:\DATA)", R"(\\server\share\)", '\\', R"(\\server\share\DATA.1)"}));

// The same rules apply with '/': depth counts components after the leading slash, so /a/b/c/d
// gives d.4.
INSTANTIATE_TEST_SUITE_P(
    Slash, ArchiveNaming,
    ::testing::Values(NamingCase{"/", "/tools", '/', "/tools/Root.0"},
                      NamingCase{"/windows", "/tools", '/', "/tools/windows.1"},
                      NamingCase{"/windows/system", "/tools", '/', "/tools/system.2"},
                      NamingCase{"/data/system", "/tools", '/', "/tools/system.2"},
                      NamingCase{"/Program Files/My Tools", "/tools", '/', "/tools/My Tools.2"},
                      NamingCase{"/a/b/c/d", "/tools", '/', "/tools/d.4"},
                      NamingCase{"/Root", "/tools", '/', "/tools/Root.1"},
                      NamingCase{"/MY.DIR", "/tools", '/', "/tools/MY.DIR.1"},
                      // A data directory that is a root gets no doubled separator.
                      NamingCase{"/etc", "/", '/', "/etc.1"}));

// A directory whose name begins with a point has an archive like any other.
TEST(ArchiveExistence, FindsAFileWhateverItsNameButNoDirectory) {
    testing::TempDir dir;
    NativePlatform platform;
    testing::make_tree(dir.path(), {"DATA.1", ".hidden.1", "folder.1/"});
    EXPECT_TRUE(archive_exists(platform, dir / "DATA.1"));
    EXPECT_FALSE(archive_exists(platform, dir / "other.1"));
    EXPECT_TRUE(archive_exists(platform, dir / ".hidden.1"));
    EXPECT_FALSE(archive_exists(platform, dir / "folder.1"));
    // An empty path reports no archive.
    EXPECT_FALSE(archive_exists(platform, ""));
}

TEST(DirectorySelection, NamesTheArchiveAndTellsWhetherItExists) {
    testing::EngineRig rig;
    testing::make_tree(rig.scratch.path(), {"a/DATA/", "b/DATA/x.txt"});
    Engine& engine = rig.start();

    engine.Dir1.set_path(rig.scratch / "a/DATA");
    const std::string opened = rig.scratch / "a/DATA";
    // The expected depth is one per separator in the opened path, and the expected archive name is
    // built under rig.data.
    const auto depth = std::count(opened.begin(), opened.end(), testing::kSeparator);
    const std::string archive = testing::below(rig.data, "DATA.") + std::to_string(depth);
    EXPECT_EQ(engine.state.archive_name, archive);
    // An archive that is missing gives the "Not found" report and a red light.
    EXPECT_EQ(rig.surface.report, "archive " + archive + " Not found !");
    EXPECT_EQ(rig.surface.light, Light::Red);

    // A directory with the same last component at the same depth shares the archive.
    testing::write_file(archive, "\r\nstored\r\n");
    // Because the file was written first, this second selection finds the archive, so the report
    // turns to "Exists" and the light to green.
    engine.Dir1.set_path(rig.scratch / "b/DATA");
    EXPECT_EQ(engine.state.archive_name, archive);
    EXPECT_EQ(rig.surface.report, "archive " + archive + " Exists !");
    EXPECT_EQ(rig.surface.light, Light::Green);
    // A selection in Dir1 also moves File1, which now lists the one file under b/DATA.
    EXPECT_EQ(engine.File1.path(), rig.scratch / "b/DATA");
    ASSERT_EQ(engine.File1.list_count(), 1u);
    EXPECT_EQ(engine.File1.list(0), "x.txt");
}

TEST(DirectorySelection, DoesNothingWhileBusy) {
    testing::EngineRig rig;
    testing::make_tree(rig.scratch.path(), {"a/"});
    Engine& engine = rig.start();
    // While busy is set, the engine ignores the path change. No archive is named, the report keeps
    // the "help" text from the start, no light is set, and File1 stays at rig.data.
    engine.state.busy = true;
    engine.Dir1.set_path(rig.scratch / "a");
    EXPECT_EQ(engine.state.archive_name, "");
    EXPECT_EQ(rig.surface.report, "help");
    EXPECT_TRUE(rig.surface.lights.empty());
    EXPECT_EQ(engine.File1.path(), rig.data);
}

} // namespace
} // namespace arborin
