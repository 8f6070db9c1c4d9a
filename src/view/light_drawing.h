#pragma once

#include <array>
#include <cstdint>

namespace arborin::view {

// The standard 16-colour palette that every picture of the window is drawn in.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

inline constexpr std::array<Rgb, 16> kStandardPalette{{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// Indexes into the standard palette.
enum class PaletteIndex : std::uint8_t {
    Black = 0,
    Maroon = 1,
    DarkGreen = 2,
    Olive = 3,
    Silver = 7,
    Grey = 8,
    Red = 9,
    Lime = 10,
    Yellow = 11,
};

// The traffic light's lamps on its 32-pixel grid, top to bottom (red, yellow, green): the
// colours lit and dark, and the top row of the lamp's 10-pixel box.
struct Lamp {
    PaletteIndex bright;
    PaletteIndex dark;
    int top;
};

inline constexpr std::array<Lamp, 3> kLamps{{
    {PaletteIndex::Red, PaletteIndex::Maroon, 1},
    {PaletteIndex::Yellow, PaletteIndex::Olive, 11},
    {PaletteIndex::Lime, PaletteIndex::DarkGreen, 21},
}};

// The lit green lamp is dotted with yellow at these pixels.
struct Pixel {
    int x = 0;
    int y = 0;
};
inline constexpr std::array<Pixel, 4> kGreenLampDots{{{14, 24}, {17, 25}, {15, 27}, {18, 28}}};

} // namespace arborin::view
