/*
 * Tests shell::drive_choices, which takes the offered drive roots and the open directory and
 * returns one choice per root, in the roots' order, marking the root that the open directory lies
 * on.
 */
#include "platform/platform.h"
#include "shell/drives.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin {
namespace {

// Separators are backslashes, roots are drives and case is ignored, so the lowercase "z:\tmp"
// still marks "Z:\".
constexpr PathStyle kWindows{
    .separator = '\\', .drive_roots = true, .names_ignore_case = true, .names_are_unicode = true};

// The marked choices, as their roots.
std::vector<std::string> marked(const std::vector<shell::DriveChoice>& choices) {
    std::vector<std::string> roots;
    for (const shell::DriveChoice& choice : choices) {
        if (choice.open) {
            roots.push_back(choice.root);
        }
    }
    return roots;
}

TEST(DriveChoices, MarkTheDriveTheOpenDirectoryLiesOnInAnySpelling) {
    const std::vector<std::string> roots{"C:\\", "D:\\", "Z:\\"};
    const struct {
        const char* open;
        std::vector<std::string> marked;
    } cases[] = {
        {"C:\\", {"C:\\"}},
        {"D:\\Users\\me", {"D:\\"}},
        {"z:\\tmp", {"Z:\\"}},
        {"\\\\?\\D:\\long\\form", {"D:\\"}},
        {"\\\\server\\share\\dir", {}},
        {"\\\\?\\UNC\\server\\share\\dir", {}},
        {"E:\\not offered", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto choices = shell::drive_choices(roots, c.open, kWindows);
        // Every root is offered whatever the open directory is, so only the marks differ from case
        // to case.
        ASSERT_EQ(choices.size(), roots.size()) << c.open;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            EXPECT_EQ(choices[i].root, roots[i]) << c.open;
        }
        EXPECT_EQ(marked(choices), c.marked) << c.open;
    }
}

TEST(DriveChoices, NoneWhereOneRootHoldsEverything) {
    // With no roots given, here under the default PathStyle, there is nothing to choose between,
    // so the result is empty.
    EXPECT_TRUE(shell::drive_choices({}, "/home/me", PathStyle{}).empty());
}

} // namespace
} // namespace arborin
