#pragma once

#include <functional>

namespace arborin::view {

// The window maps twips to logical pixels at 15 twips to a pixel.
inline constexpr double kTwipsPerPixel = 15;

// A control's place and size in twips, relative to the client area's top left corner.
struct TwipRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const TwipRect&) const = default;
};

// The places of the window's controls. The three light pictures share one place.
struct WindowLayout {
    TwipRect dir1;
    TwipRect file1;
    TwipRect lights;
    TwipRect command5;
    TwipRect text1;
    TwipRect progress_bar1;
    TwipRect command1;
    TwipRect command4;
    TwipRect command2;
    TwipRect command3;

    bool operator==(const WindowLayout&) const = default;
};

// The window as designed: client area size and the controls' places.
inline constexpr double kDesignClientWidth = 6636;
inline constexpr double kDesignClientHeight = 6096;
inline constexpr double kDesignLeft = 936;
inline constexpr double kDesignTop = 1392;
WindowLayout design_layout();

// What the toolkit makes of a place or size when it is set (rounding to whole pixels, say);
// an empty function keeps values as they are.
using TwipAdjust = std::function<double(double)>;

// Places the controls for a window whose outer size (frame and title bar included) is
// width x height twips. Values the rules do not set (the heights of the bar and the buttons,
// the pictures' and the Help button's sizes, Dir1's place, File1's top) come from current.
// Each value set passes through adjust, and later rules read the adjusted value.
WindowLayout layout(double width, double height, const WindowLayout& current,
                    const TwipAdjust& adjust = {});

// What the window needs of its controls at its smallest, in twips: the widest command
// button caption with the button's own frame, the report pane's height, and the window
// frame's share of the outer size (title bar and borders), which the controls cannot use.
struct FitNeeds {
    double command_width = 0;
    double text1_height = 0;
    double frame_width = 0;
    double frame_height = 0;
};

// The smallest outer size, in whole pixels, at which no control of the design gets a
// negative width or height under the rules, every command button is as wide as needs asks,
// and the Help button and the button row lie inside the client area.
struct TwipSize {
    double width = 0;
    double height = 0;
};
TwipSize minimum_outer_size(const FitNeeds& needs = {});

} // namespace arborin::view
