/*
 * Checks where place_box_beside puts a box of a given size beside a window so that it stays on the
 * screen and off the pane. Each case checks the exact point and also checks the two rules through
 * the helpers: no overlap with the pane, and whole inside the screen.
 */
#include "view/box_placement.h"

#include <gtest/gtest.h>
#include <vector>

namespace arborin::view {
namespace {

// Uses strict comparisons, so two rectangles that only share an edge do not count as overlapping.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// Edges may coincide: a box flush with the screen's edge still counts as inside.
bool inside(const ScreenRect& outer, const ScreenRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

TEST(BoxPlacement, BesideTheWindowWhenTheScreenHasRoomElseOverTheListsOrTheButtons) {
    const ScreenRect window{100, 100, 440, 400};
    const ScreenRect pane{108, 200, 417, 221};
    const int box_width = 300;
    const int box_height = 150;
    struct Case {
        const char* name;
        ScreenRect screen;
        ScreenPoint expected;
    };
    // In the first two cases the window's right edge is 100 + 440 = 540. The box goes 8 past it at
    // 548, or 8 before its left edge at 100 - 8 - 300 = -208. On a screen 640 wide, 848 passes the
    // right edge and -208 the left, so neither fits.
    const std::vector<Case> cases{
        {"right of the window", {0, 0, 1200, 800}, {548, 100}},
        {"left of it, with no room on the right", {-400, 0, 950, 800}, {-208, 100}},
        {"over the lists, with no room beside", {0, 0, 640, 800}, {169, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPoint at = place_box_beside(box_width, box_height, window, pane, c.screen);
        EXPECT_EQ(at, c.expected);
        const ScreenRect placed{at.x, at.y, box_width, box_height};
        EXPECT_FALSE(overlap(placed, pane));
        EXPECT_TRUE(inside(c.screen, placed));
    }
    // A pane at the top of a small screen leaves room only over the buttons.
    const ScreenPoint below = place_box_beside(box_width, box_height, {0, 0, 440, 400},
                                               {8, 30, 417, 121}, {0, 0, 450, 600});
    EXPECT_EQ(below, (ScreenPoint{69, 159}));
    // No place leaves the pane whole: the first of those that cover least of it.
    const ScreenPoint least = place_box_beside(box_width, box_height, {0, 0, 440, 400},
                                               {0, 60, 440, 300}, {0, 0, 440, 400});
    EXPECT_EQ(least, (ScreenPoint{140, 0}));
}

} // namespace
} // namespace arborin::view
