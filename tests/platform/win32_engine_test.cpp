// The engine on the Win32 platform, through the same commands as the window: what Windows
// adds to storing a tree (names outside the legacy code page, paths past 260 characters,
// hidden and system marks).
#include "platform/win32_io.h"
#include "support/engine_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace arborin::testing {
namespace {

void mark(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(::SetFileAttributesW(native(path).c_str(), attributes)) << path;
}

TEST(Win32Engine, StoresNamesInEveryScriptInUtf8AndLeavesOutHiddenAndSystemEntries) {
    EngineRig rig;
    const std::string tree = rig.scratch / "tree";
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC.txt";         // 日本.txt
    const std::string greek = "\xCE\xB1\xCE\xB2";                        // αβ
    const std::string russian = "\xD0\xB4\xD0\xB0 \xF0\x9F\x98\x80.txt"; // да 😀.txt
    const std::string deep(100, 'd');
    make_tree(tree,
              {japanese, "plain.txt", "hidden.txt", "system.dll", greek + "/" + russian,
               "hidden dir/inside.txt", "system dir/", deep + "/" + deep + "/" + deep + "/f.txt"});
    mark(below(tree, "hidden.txt"), FILE_ATTRIBUTE_HIDDEN);
    mark(below(tree, "system.dll"), FILE_ATTRIBUTE_SYSTEM);
    mark(below(tree, "hidden dir"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    mark(below(tree, "system dir"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);

    Engine& engine = rig.start();
    engine.Dir1.set_path(tree);
    rig.surface.answers = {Answer::Ok};
    engine.Command1_Click();
    ASSERT_TRUE(engine.state.store_ok) << rig.surface.report;

    const std::string deepest = below(tree, deep + "/" + deep + "/" + deep);
    ASSERT_GT(deepest.size(), 260U);
    // Directories in walk order, names in byte order of their UTF-8.
    EXPECT_EQ(read_file(native(engine.state.archive_name)),
              crlf_lines({"", tree, "plain.txt", japanese, "", below(tree, deep), "",
                          below(tree, deep + "/" + deep), "", deepest, "f.txt", "",
                          below(tree, greek), russian}));
    EXPECT_EQ(rig.surface.report, "Tree stored in file " + engine.state.archive_name);
}

} // namespace
} // namespace arborin::testing
