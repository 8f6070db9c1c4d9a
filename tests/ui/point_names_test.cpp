#include "window_rig.h"

#include <QTest>
#include <gtest/gtest.h>

namespace arborin::testing {
namespace {

// Names that begin with a point hide nothing on Linux: what an installer adds under
// .config or as a dot file is reported, and deleted after OK, like any other change.
TEST(PointNames, AreCheckedReportedAndDeletedLikeAnyOther) {
    WindowRig rig;
    const std::string tree = rig.data + "/home";
    make_tree(tree, {".profile", ".config/old/settings", "notes.txt"});
    rig.show();
    BoxAnswerer answerer({}, BoxAction::Ok);
    rig.double_click_dir1("home");
    QTest::mouseClick(rig.button("Command1"), Qt::LeftButton);
    ASSERT_EQ(rig.light(), "green");

    make_tree(tree, {".config/newapp/settings", ".newrc"});
    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);
    EXPECT_NE(rig.report().find("redundant Dir " + tree + "/.config/newapp"), std::string::npos)
        << rig.report();
    EXPECT_FALSE(fs::exists(tree + "/.config/newapp"));
    EXPECT_EQ(rig.light(), "yellow");

    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);
    EXPECT_NE(rig.report().find("redundant File " + tree + "/.newrc"), std::string::npos)
        << rig.report();
    EXPECT_FALSE(fs::exists(tree + "/.newrc"));
    EXPECT_TRUE(fs::exists(tree + "/.profile"));
    EXPECT_TRUE(fs::exists(tree + "/.config/old/settings"));

    QTest::mouseClick(rig.button("Command4"), Qt::LeftButton);
    EXPECT_EQ(rig.light(), "green") << rig.report();
}

} // namespace
} // namespace arborin::testing
