#include "view/layout.h"

#include <cmath>

namespace arborin::view {

namespace {

// Allowances and shares of the layout rules, in twips unless a plain factor.
constexpr double kRightAllowance = 400;     // pane and bar end this far short of W
constexpr double kDirWidthShare = 0.63;     // of W
constexpr double kDirHeightShare = 0.4;     // of H
constexpr double kListGap = 100;            // between Dir1 and File1
constexpr double kFileRightAllowance = 300; // File1 ends this far short of W
constexpr double kListHeightDifference = 550;
constexpr double kLightOffset = 100; // below and right of File1's bottom left corner
constexpr double kButtonBottomAllowance = 500;
constexpr double kButtonsPerWidth = 5; // each command button is W / 5 wide
constexpr double kButtonRowLeft = 120;
constexpr double kSpacing = 200; // pane, bar and buttons; light and Help button

bool has_no_negative_size(const WindowLayout& l) {
    for (const TwipRect* r : {&l.dir1, &l.file1, &l.lights, &l.command5, &l.text1, &l.progress_bar1,
                              &l.command1, &l.command4, &l.command2, &l.command3}) {
        if (r->width < 0 || r->height < 0) {
            return false;
        }
    }
    return true;
}

double snap_to_pixels(double twips) {
    return std::round(twips / kTwipsPerPixel) * kTwipsPerPixel;
}

} // namespace

WindowLayout design_layout() {
    WindowLayout l;
    l.dir1 = {120, 120, 4215, 2730};
    l.file1 = {4440, 120, 1935, 1815};
    l.lights = {4560, 2280, 432, 432};
    l.command5 = {5280, 2280, 612, 432};
    l.text1 = {120, 3000, 6255, 1815};
    l.progress_bar1 = {120, 4920, 6255, 375};
    l.command1 = {120, 5400, 1455, 375};
    l.command4 = {1680, 5400, 1455, 375};
    l.command2 = {3240, 5400, 1455, 375};
    l.command3 = {4800, 5400, 1455, 375};
    return l;
}

WindowLayout layout(double width, double height, const WindowLayout& current,
                    const TwipAdjust& adjust) {
    const auto set = [&adjust](double value) { return adjust ? adjust(value) : value; };
    const double W = width;
    const double H = height;
    WindowLayout l = current;

    l.progress_bar1.width = set(W - kRightAllowance);
    l.text1.width = set(W - kRightAllowance);
    l.dir1.width = set(W * kDirWidthShare);
    l.file1.left = set(l.dir1.left + l.dir1.width + kListGap);
    l.file1.width = set(W - l.file1.left - kFileRightAllowance);
    l.dir1.height = set(H * kDirHeightShare);
    l.file1.height = set(l.dir1.height - kListHeightDifference);
    l.lights.top = set(l.file1.top + l.file1.height + kLightOffset);
    l.lights.left = set(l.file1.left + kLightOffset);

    l.command1.top = set(H - l.command1.height - kButtonBottomAllowance);
    l.command2.top = set(l.command1.top);
    l.command3.top = set(l.command1.top);
    l.command4.top = set(l.command1.top);
    l.command1.width = set(W / kButtonsPerWidth);
    l.command2.width = set(l.command1.width);
    l.command3.width = set(l.command1.width);
    l.command4.width = set(l.command1.width);
    // Four gaps for three spaces: the fourth lies right of the last button.
    const double gap = (W - 4 * l.command1.width - kButtonRowLeft) / 4;
    l.command1.left = set(kButtonRowLeft);
    l.command4.left = set(l.command1.left + l.command1.width + gap);
    l.command2.left = set(l.command4.left + l.command4.width + gap);
    l.command3.left = set(l.command2.left + l.command2.width + gap);

    l.progress_bar1.top = set(l.command1.top - l.progress_bar1.height - kSpacing);
    l.text1.top = set(l.dir1.top + l.dir1.height + kSpacing);
    l.text1.height = set(l.progress_bar1.top - l.text1.top - kSpacing);
    l.command5.left = set(l.lights.left + l.lights.width + kSpacing);
    l.command5.top = set(l.lights.top);
    return l;
}

TwipSize minimum_outer_size(const FitNeeds& needs) {
    // Widths follow W alone and heights H alone, so each is searched with the other generous.
    constexpr double kGenerous = 100000;
    const WindowLayout design = design_layout();
    const auto fits = [&design, &needs](double w, double h) {
        const WindowLayout l = layout(w, h, design, snap_to_pixels);
        const double client_width = w - needs.frame_width;
        const double client_height = h - needs.frame_height;
        return has_no_negative_size(l) && l.command1.width >= needs.command_width &&
               l.text1.height >= needs.text1_height &&
               l.command5.left + l.command5.width <= client_width &&
               l.command3.left + l.command3.width <= client_width &&
               l.command1.top + l.command1.height <= client_height;
    };
    TwipSize size{0, 0};
    while (!fits(size.width, kGenerous)) {
        size.width += kTwipsPerPixel;
    }
    while (!fits(kGenerous, size.height)) {
        size.height += kTwipsPerPixel;
    }
    return size;
}

} // namespace arborin::view
