#include "win32ui/pictures.h"

#include "view/light_drawing.h"

#include <vector>

namespace arborin::win32ui {

namespace {

using view::PaletteIndex;
using enum view::PaletteIndex;

void set(PixelGrid& grid, int x, int y, PaletteIndex index) {
    grid[static_cast<std::size_t>(y * kPictureGrid + x)] = static_cast<std::uint8_t>(index);
}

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

void draw_lamp(PixelGrid& grid, const view::Lamp& lamp, bool lit, bool dotted) {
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
    if (lit && dotted) {
        for (const view::Pixel dot : view::kGreenLampDots) {
            set(grid, dot.x, dot.y, Yellow);
        }
    }
}

} // namespace

COLORREF palette_colour(std::uint8_t index) {
    const view::Rgb rgb = view::kStandardPalette[index & 0x0F];
    return RGB(rgb.red, rgb.green, rgb.blue);
}

PixelGrid traffic_light(Light lit) {
    PixelGrid grid;
    grid.fill(kClear);
    draw_housing(grid);
    const std::array<Light, 3> order{Light::Red, Light::Yellow, Light::Green};
    for (std::size_t i = 0; i < view::kLamps.size(); ++i) {
        draw_lamp(grid, view::kLamps[i], order[i] == lit, order[i] == Light::Green);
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
