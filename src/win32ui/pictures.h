#pragma once

#include "core/feedback.h"
#include "platform/windows_headers.h"

#include <array>
#include <cstdint>

namespace arborin::win32ui {

// A 32 x 32 drawing in the standard 16-colour palette; kClear marks a transparent pixel.
inline constexpr int kPictureGrid = 32;
inline constexpr std::uint8_t kClear = 0xFF;
using PixelGrid = std::array<std::uint8_t, kPictureGrid * kPictureGrid>;

// The standard palette's colours, as Windows writes them.
COLORREF palette_colour(std::uint8_t index);

// The traffic light with one lamp lit.
PixelGrid traffic_light(Light lit);

// Draws a drawing at scale (1 at 96 DPI) with its top left corner at (left, top);
// transparent pixels show background.
void draw_pixels(HDC dc, const PixelGrid& pixels, int left, int top, int scale,
                 COLORREF background);

} // namespace arborin::win32ui
