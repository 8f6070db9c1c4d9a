// The engine on the Win32 platform, through the same commands as the window: what Windows
// adds to storing a tree (names outside the legacy code page, paths past 260 characters,
// hidden and system marks).
#include "platform/trash.h"
#include "platform/win32_io.h"
#include "support/engine_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace arborin::testing {
namespace {

bool under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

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

void put_file(const Platform& platform, const std::string& path) {
    const auto replacement = platform.replace_file(path, Durability::Lasting);
    replacement->write("content");
    ASSERT_FALSE(replacement->commit()) << path;
}

// Removes a directory and everything in it by handles, relative to the parent, so that a name
// ending in a point or blank goes as spelled: the scratch directory's own removal resolves
// paths, and would take the sibling instead.
void remove_exactly(const DirectoryHandle& parent, const std::string& name) {
    {
        const auto opened = parent.open_subdirectory(name);
        ASSERT_TRUE(opened.handle) << name;
        for (const auto& entry : opened.handle->list()) {
            if (entry.kind == EntryKind::Directory) {
                remove_exactly(*opened.handle, entry.name);
            } else {
                ASSERT_FALSE(opened.handle->remove_file(entry.name)) << entry.name;
            }
        }
    }
    ASSERT_FALSE(parent.remove_subdirectory(name)) << name;
}

// A tree whose name ends in a point or a blank is stored, checked and cleaned as itself: the
// sibling without the point or blank is never read, and nothing in it is deleted.
TEST(Win32Engine, ChecksATreeEndingInAPointOrBlankAndNeverItsSibling) {
    for (const std::string name : {"dot.", "blank "}) {
        SCOPED_TRACE(name);
        EngineRig rig;
        const Platform& platform = rig.platform;
        const std::string tree = rig.scratch / name;
        const std::string sibling = tree.substr(0, tree.size() - 1);
        for (const std::string& dir : {tree, sibling}) {
            ASSERT_FALSE(platform.create_directory(dir));
            put_file(platform, dir + "\\kept.txt");
        }
        put_file(platform, sibling + "\\precious.txt");

        Engine& engine = rig.start();
        engine.Dir1.set_path(tree);
        rig.surface.answers = {Answer::Ok};
        engine.Command1_Click();
        ASSERT_TRUE(engine.state.store_ok) << rig.surface.report;
        EXPECT_EQ(read_file(native(engine.state.archive_name)), crlf_lines({"", tree, "kept.txt"}));

        put_file(platform, tree + "\\redundant.txt");
        put_file(platform, sibling + "\\redundant.txt");
        engine.Dir1.set_path(tree);
        rig.surface.answers = {Answer::Ok};
        engine.Command4_Click();
        EXPECT_NE(rig.surface.report.find(tree + "\\redundant.txt Deleted"), std::string::npos)
            << rig.surface.report;
        EXPECT_EQ(rig.surface.light, Light::Green) << rig.surface.report;
        EXPECT_FALSE(platform.file_exists(tree + "\\redundant.txt", false));
        for (const char* kept : {"\\kept.txt", "\\precious.txt", "\\redundant.txt"}) {
            EXPECT_TRUE(platform.file_exists(sibling + kept, false)) << kept;
        }
        remove_exactly(*platform.open_directory(rig.scratch.str()), name);
    }
}

// A redundant file goes to the Recycle Bin where the shell takes it, and is deleted for good
// only where the question said so beforehand. Wine's shell cannot recycle (its file operation
// answers "not implemented", and its older call deletes for good while answering success): its
// bin must be known as unusable before the question.
TEST(Win32Engine, AFileGoesForGoodOnlyWhereTheQuestionSaidSo) {
    EngineRig rig;
    const Platform& platform = rig.platform;
    const std::string tree = rig.scratch / "tree";
    ASSERT_FALSE(platform.create_directory(tree));
    put_file(platform, tree + "\\kept.txt");
    const auto bin = platform.open_trash(tree);
    if (under_wine()) {
        EXPECT_FALSE(bin->place());
        EXPECT_NE(bin->why_not().find("Recycle Bin"), std::string::npos) << bin->why_not();
    }

    Engine& engine = rig.start();
    engine.Dir1.set_path(tree);
    rig.surface.answers = {Answer::Ok};
    engine.Command1_Click();
    ASSERT_TRUE(engine.state.store_ok) << rig.surface.report;
    put_file(platform, tree + "\\redundant.txt");
    engine.Dir1.set_path(tree);
    rig.surface.answers = {Answer::Ok};
    engine.Command4_Click();

    ASSERT_FALSE(rig.surface.boxes.empty());
    const std::string& detail = rig.surface.boxes.back().detail;
    EXPECT_FALSE(platform.file_exists(tree + "\\redundant.txt", false)) << rig.surface.report;
    EXPECT_TRUE(platform.file_exists(tree + "\\kept.txt", false));
    const bool recycled = rig.surface.report.find(
                              "1 entry went to the Trash the Recycle Bin of ") != std::string::npos;
    EXPECT_EQ(recycled, bin->place().has_value()) << rig.surface.report;
    EXPECT_TRUE(detail.ends_with(recycled ? "\nThey go to the Trash."
                                          : "\n1 of them cannot go to the Trash and will be "
                                            "deleted for good.\n(" +
                                                bin->why_not() + ")"))
        << detail;
}

} // namespace
} // namespace arborin::testing
