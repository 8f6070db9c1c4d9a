#pragma once

#include "ui/layout.h"

#include <QRect>
#include <cmath>

namespace arborin::ui {

inline int to_pixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline double to_twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// What a widget keeps of a twip value: whole pixels.
inline double snap_to_pixels(double twips) {
    return to_twips(to_pixels(twips));
}

inline QRect to_pixels(const TwipRect& r) {
    return {to_pixels(r.left), to_pixels(r.top), to_pixels(r.width), to_pixels(r.height)};
}

inline TwipRect to_twips(const QRect& r) {
    return {to_twips(r.x()), to_twips(r.y()), to_twips(r.width()), to_twips(r.height())};
}

} // namespace arborin::ui
