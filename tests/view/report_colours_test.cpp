#include "view/report_colours.h"

#include <gtest/gtest.h>
#include <vector>

namespace arborin::view {
namespace {

TEST(ReportColours, ContrastFollowsRelativeLuminance) {
    struct Case {
        Rgb first;
        Rgb second;
        double ratio;
    };
    const std::vector<Case> cases{
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {0, 0, 0}, 21.0},
        {{119, 119, 119}, {255, 255, 255}, 4.48},
        {{192, 192, 192}, {192, 192, 192}, 1.0},
        // A dark theme's light text on the pane's grey, which could not be read.
        {{252, 252, 252}, {192, 192, 192}, 1.77},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrast_ratio(c.first, c.second), c.ratio, 0.02);
    }
    EXPECT_GE(contrast_ratio(kReportText, kReportBackground), 4.5);
    EXPECT_GE(contrast_ratio(kReportDisabledText, kReportBackground), 4.5);
}

} // namespace
} // namespace arborin::view
