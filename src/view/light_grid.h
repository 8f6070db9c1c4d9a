#pragma once

#include "view/light_drawing.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace arborin::view {

// A 32 x 32 drawing in the standard 16-colour palette, row by row from the top; kClear marks
// a transparent pixel. Every window draws the lights from this one grid, pixel for pixel.
inline constexpr int kPictureGrid = 32;
inline constexpr std::uint8_t kClear = 0xFF;
using PixelGrid = std::array<std::uint8_t, kPictureGrid * kPictureGrid>;

// The traffic light with one lamp lit: 0 red, 1 yellow, 2 green, top to bottom.
PixelGrid traffic_light_grid(std::size_t lit_lamp);

} // namespace arborin::view
