#pragma once

#include "view/layout.h"

#include <cmath>

namespace arborin::view {

inline int to_pixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline double to_twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// What a window keeps of a twip value: whole pixels.
inline double snap_to_pixels(double twips) {
    return to_twips(to_pixels(twips));
}

// Twips and pixels at a window's DPI: 15 twips a pixel at 96 DPI.
struct DpiScale {
    int dpi = 96;
    int to_pixels(double twips) const {
        return static_cast<int>(std::lround(twips * dpi / 1440.0));
    }
    double to_twips(int pixels) const { return pixels * 1440.0 / dpi; }
    // What the window keeps of a twip value: whole pixels.
    double snap(double twips) const { return to_twips(to_pixels(twips)); }
};

} // namespace arborin::view
