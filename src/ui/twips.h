/*
 * Brings the view layer's twip and pixel conversions into the ui namespace, and adds rectangle
 * forms that convert position and size field by field through them.
 */
#pragma once

#include "view/twips.h"

#include <QRect>

namespace arborin::ui {

using view::snap_to_pixels;
using view::to_pixels;
using view::to_twips;

inline QRect to_pixels(const view::TwipRect& r) {
    return {to_pixels(r.left), to_pixels(r.top), to_pixels(r.width), to_pixels(r.height)};
}

inline view::TwipRect to_twips(const QRect& r) {
    return {to_twips(r.x()), to_twips(r.y()), to_twips(r.width()), to_twips(r.height())};
}

} // namespace arborin::ui
