#pragma once

#include "core/feedback.h"
#include "platform/windows_headers.h"
#include "view/light_grid.h"

#include <array>
#include <cstdint>

namespace arborin::win32ui {

using view::kClear;
using view::kPictureGrid;
using view::PixelGrid;

// The standard palette's colours, as Windows writes them.
COLORREF palette_colour(std::uint8_t index);

// The traffic light with one lamp lit.
PixelGrid traffic_light(Light lit);

// Draws a drawing at scale (1 at 96 DPI) with its top left corner at (left, top);
// transparent pixels show background.
void draw_pixels(HDC dc, const PixelGrid& pixels, int left, int top, int scale,
                 COLORREF background);

} // namespace arborin::win32ui
