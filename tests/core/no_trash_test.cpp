// Where no trash can take a check's redundant entries (a system with none known, a trash that
// may not be used): the prompt says they will be deleted for good before anything goes.
#include "platform/trash.h"
#include "support/forwarding_platform.h"
#include "support/tree_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace arborin::testing {
namespace {

class WithoutTrash final : public ForwardingPlatform {
  public:
    using ForwardingPlatform::ForwardingPlatform;
    std::unique_ptr<TrashCan> open_trash(const std::string&) const override {
        return std::make_unique<NoTrash>("no trash here");
    }
};

class NoTrashCheck : public TreeRig {
  protected:
    NoTrashCheck()
        : TreeRig([](const Platform& native) -> std::unique_ptr<Platform> {
#ifdef _WIN32
              (void)native;
              return nullptr; // the Recycle Bin is not used here: the platform's own answer
#else
              return std::make_unique<WithoutTrash>(native);
#endif
          }) {
    }
};

// Cancel keeps everything; OK deletes for good what the prompt said it would, and the report
// claims no trash.
TEST_F(NoTrashCheck, ThePromptSaysTheEntriesWillBeDeletedForGoodBeforeAnyGoes) {
    make_tree(tree, {"a.txt"});
    store_directory(tree);
    make_tree(tree, {"N/f.txt", "M/"});
    check_tree({Answer::Cancel}, Answer::Cancel);
    ASSERT_EQ(surface.boxes.size(), 1u);
    const std::string detail = surface.boxes[0].detail;
    EXPECT_TRUE(fs::exists(below(tree, "N/f.txt")));
    EXPECT_NE(detail.find("\n2 of them cannot go to the Trash and will be deleted for good.\n"),
              std::string::npos)
        << detail;

    check_tree({Answer::Ok}, Answer::Cancel);
    ASSERT_EQ(surface.boxes.size(), 1u);
    EXPECT_EQ(surface.boxes[0].detail, detail);
    EXPECT_FALSE(fs::exists(below(tree, "N")));
    EXPECT_FALSE(fs::exists(below(tree, "M")));
    EXPECT_EQ(surface.report.find("went to the Trash"), std::string::npos) << surface.report;
}

} // namespace
} // namespace arborin::testing
