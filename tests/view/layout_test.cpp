/*
 * Tests layout, which turns a window's outer size in twips into a rectangle for each control.
 * Sizes that layout does not set come from the WindowLayout passed in. An optional function
 * adjusts each value, and later rules read the adjusted values. minimum_outer_size is checked
 * against holds, which lays the window out on whole pixels and tests every control against the
 * given FitNeeds.
 */
#include "view/layout.h"

#include <cmath>
#include <gtest/gtest.h>

namespace arborin::view {
namespace {

// Lists all ten control rectangles, so a check can cover each one.
std::vector<const TwipRect*> all_places(const WindowLayout& l) {
    return {&l.dir1,          &l.file1,    &l.lights,   &l.command5, &l.text1,
            &l.progress_bar1, &l.command1, &l.command4, &l.command2, &l.command3};
}

// The numbers follow from the design. Buttons sit at 7000 - 500 - 375 = 6125, and the bar 200 and
// its 375 above them at 5550. Text1 ends 200 above the bar, 3120 + 2230 = 5350. File1 starts 100
// past Dir1, 120 + 4410 + 100 = 4630. Lights start 100 further in at 4730, and Command5 starts at
// 4730 + 432 + 200 = 5362. Button lefts step by 1400 + 320 = 1720.
TEST(Layout, WorkedExampleForSevenThousandTwipsSquare) {
    const WindowLayout l = layout(7000, 7000, design_layout());

    EXPECT_EQ(l.progress_bar1.width, 6600);
    EXPECT_EQ(l.text1.width, 6600);
    EXPECT_EQ(l.dir1, (TwipRect{120, 120, 4410, 2800}));
    EXPECT_EQ(l.file1, (TwipRect{4630, 120, 2070, 2250}));
    EXPECT_EQ(l.lights, (TwipRect{4730, 2470, 432, 432}));
    for (const auto& [button, left] : {std::pair{&l.command1, 120.0},
                                       {&l.command4, 1840.0},
                                       {&l.command2, 3560.0},
                                       {&l.command3, 5280.0}}) {
        EXPECT_EQ(*button, (TwipRect{left, 6125, 1400, 375})) << left;
    }
    EXPECT_EQ(l.progress_bar1, (TwipRect{120, 5550, 6600, 375}));
    EXPECT_EQ(l.text1, (TwipRect{120, 3120, 6600, 2230}));
    EXPECT_EQ(l.command5, (TwipRect{5362, 2470, 612, 432}));
    // The fourth gap lies right of the last button.
    EXPECT_EQ(l.command3.left + l.command3.width, 6680);
}

TEST(Layout, LaterRulesReadTheAdjustedValues) {
    const auto to_whole_hundreds = [](double twips) { return std::round(twips / 100) * 100; };
    // Every value passes through the rounding before later rules use it.
    const WindowLayout l = layout(7000, 7000, design_layout(), to_whole_hundreds);

    // Dir1's width 4410 is kept as 4400, and File1 follows the kept value.
    EXPECT_EQ(l.dir1.width, 4400);
    // Dir1's left 120 rounds to 100, so 100 + 4400 + 100 = 4600.
    EXPECT_EQ(l.file1.left, 4600);
    EXPECT_EQ(l.file1.width, 2100);
    EXPECT_EQ(l.lights.left, 4700);
    EXPECT_EQ(l.command5.left, 5300); // 4700 + 432 + 200, adjusted
    for (const TwipRect* place : {&l.lights, &l.command5, &l.text1, &l.progress_bar1, &l.command1,
                                  &l.command4, &l.command2, &l.command3}) {
        // Each top is a multiple of 100, so the rounding reached every vertical rule.
        EXPECT_EQ(std::fmod(place->top, 100), 0);
    }
}

// Lights' width and the heights of Command1 and the bar are read from the current layout, not the
// design.
TEST(Layout, ValuesItDoesNotSetComeFromTheControls) {
    WindowLayout current = design_layout();
    current.lights = {0, 0, 510, 510};
    current.progress_bar1.height = 300;
    current.command1.height = 450;
    const WindowLayout l = layout(9000, 8000, current);

    EXPECT_EQ(l.lights.width, 510);
    EXPECT_EQ(l.command5.left, l.lights.left + 510 + 200);
    // The bottom margin of 500 stays, and the button's height of 450 comes from the controls.
    EXPECT_EQ(l.command1.top, 8000 - 450 - 500);
    EXPECT_EQ(l.progress_bar1.top, l.command1.top - 300 - 200);
    EXPECT_EQ(l.command5.width, 612);
    EXPECT_EQ(l.command2.height, 375); // only Command1's height is read
}

// Whether a window of this outer size holds what needs asks for, checked control by control.
bool holds(double width, double height, const FitNeeds& needs) {
    // Rounds each value to a multiple of 15 twips, the whole pixels the comment below speaks of.
    const auto pixels = [](double twips) { return std::round(twips / 15) * 15; };
    const WindowLayout l = layout(width, height, design_layout(), pixels);
    for (const TwipRect* place : all_places(l)) {
        // A negative size means the window is too small for the layout's rules.
        if (place->width < 0 || place->height < 0) {
            return false;
        }
    }
    // Controls must end inside the client area, which is the outer width less the frame.
    const double client_right = width - needs.frame_width;
    for (const TwipRect* button : {&l.command1, &l.command4, &l.command2, &l.command3}) {
        // Each of the four buttons must be wide enough for its caption and must end inside the
        // client area.
        if (button->width < needs.command_width || button->left + button->width > client_right) {
            return false;
        }
    }
    // The remaining needs: Command5 inside the right edge, Text1 tall enough, and the buttons'
    // bottoms inside the frame.
    return l.command5.left + l.command5.width <= client_right &&
           l.text1.height >= needs.text1_height &&
           l.command1.top + l.command1.height <= height - needs.frame_height;
}

// Tight means 15 twips less in either direction no longer holds, so the minimum is exact to one
// pixel on each axis.
TEST(Layout, SmallestWindowHoldsEveryControlAndIsTight) {
    struct Case {
        const char* name;
        FitNeeds needs;
    };
    const std::vector<Case> cases{
        {"nothing but the rules", {}},
        {"wide captions and a framed window", {1500, 0, 60, 420}},
        {"a tall report pane", {0, 1200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TwipSize smallest = minimum_outer_size(c.needs);
        EXPECT_TRUE(holds(smallest.width, smallest.height, c.needs));
        EXPECT_FALSE(holds(smallest.width - 15, smallest.height, c.needs));
        EXPECT_FALSE(holds(smallest.width, smallest.height - 15, c.needs));
    }
    // Without needs the Help button's right edge binds first (0.37 W - 1564), and the
    // heights turn negative at about 0.6 H - 1970; rounding to whole pixels moves both a
    // little. Five buttons of 1500 twips need W of about 7500.
    EXPECT_NEAR(minimum_outer_size().width, 4227, 60);
    EXPECT_NEAR(minimum_outer_size().height, 3284, 60);
    EXPECT_NEAR(minimum_outer_size({1500, 0, 60, 420}).width, 7500, 60);
}

} // namespace
} // namespace arborin::view
