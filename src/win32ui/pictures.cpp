#include "win32ui/pictures.h"

#include <vector>

namespace arborin::win32ui {

namespace {

// Indexes into the standard palette.
enum PaletteIndex : std::uint8_t {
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

constexpr std::array<COLORREF, 16> kPalette{
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

void set(PixelGrid& grid, int x, int y, std::uint8_t index) {
    grid[static_cast<std::size_t>(y * kPictureGrid + x)] = index;
}

struct Lamp {
    Light light;
    PaletteIndex bright;
    PaletteIndex dark;
    int top;
};

constexpr std::array<Lamp, 3> kLamps{{
    {Light::Red, Red, Maroon, 1},
    {Light::Yellow, Yellow, Olive, 11},
    {Light::Green, Lime, DarkGreen, 21},
}};

void draw_housing(PixelGrid& grid) {
    // Black, with a grey edge and its corners cut.
    constexpr int kLeft = 8;
    constexpr int kRight = 23;
    for (int y = 0; y < kPictureGrid; ++y) {
        for (int x = kLeft; x <= kRight; ++x) {
            const bool edge_x = x == kLeft || x == kRight;
            const bool edge_y = y == 0 || y == kPictureGrid - 1;
            if (edge_x && edge_y) {
                continue;
            }
            set(grid, x, y, edge_x || edge_y ? Grey : Black);
        }
    }
}

void draw_lamp(PixelGrid& grid, const Lamp& lamp, bool lit) {
    // A disc of radius 4.5 around the lamp's centre; the lit one has a light grey rim.
    const double centre_x = 16;
    const double centre_y = lamp.top + 4.5;
    for (int y = lamp.top; y < lamp.top + 9; ++y) {
        for (int x = 11; x < 21; ++x) {
            const double dx = x + 0.5 - centre_x;
            const double dy = y + 0.5 - centre_y;
            const double distance = dx * dx + dy * dy;
            if (distance > 4.5 * 4.5) {
                continue;
            }
            const bool rim = lit && distance > 3.4 * 3.4;
            set(grid, x, y, rim ? Silver : (lit ? lamp.bright : lamp.dark));
        }
    }
    if (lit && lamp.light == Light::Green) {
        // The lit green lamp is dotted with yellow.
        for (const auto& [x, y] : {std::pair{14, 24}, {17, 25}, {15, 27}, {18, 26}}) {
            set(grid, x, y, Yellow);
        }
    }
}

} // namespace

COLORREF palette_colour(std::uint8_t index) {
    return kPalette[index & 0x0F];
}

PixelGrid traffic_light(Light lit) {
    PixelGrid grid;
    grid.fill(kClear);
    draw_housing(grid);
    for (const Lamp& lamp : kLamps) {
        draw_lamp(grid, lamp, lamp.light == lit);
    }
    return grid;
}

void draw_pixels(HDC dc, const PixelGrid& pixels, int left, int top, int scale,
                 COLORREF background) {
    // One 32-bit top-down bitmap, stretched by whole pixels: every pixel keeps its colour.
    std::vector<std::uint32_t> bits(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const COLORREF colour = pixels[i] == kClear ? background : palette_colour(pixels[i]);
        bits[i] = (std::uint32_t{GetRValue(colour)} << 16) |
                  (std::uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kPictureGrid;
    info.bmiHeader.biHeight = -kPictureGrid;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::StretchDIBits(dc, left, top, kPictureGrid * scale, kPictureGrid * scale, 0, 0, kPictureGrid,
                    kPictureGrid, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

} // namespace arborin::win32ui
