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

} // namespace arborin::view
