/*
 * Turns the shell's pixel grids into screen drawing. palette_colour maps a palette index to a
 * COLORREF, and draw_pixels turns a whole grid into one 32-bit DIB, filling clear pixels with the
 * background, then stretches it onto the DC.
 */
#include "win32ui/pictures.h"

#include "shell/lights.h"

#include <vector>

namespace arborin::win32ui {

COLORREF palette_colour(std::uint8_t index) {
    // Masking with 0x0F reads only the first sixteen palette entries: index 0x13, for example,
    // reads entry 3.
    const view::Rgb rgb = view::kStandardPalette[index & 0x0F];
    return RGB(rgb.red, rgb.green, rgb.blue);
}

PixelGrid traffic_light(Light lit) {
    return shell::traffic_light_grid(lit);
}

void draw_pixels(HDC dc, const PixelGrid& pixels, int left, int top, int scale,
                 COLORREF background) {
    // One 32-bit top-down bitmap, stretched by whole pixels: every pixel keeps its colour.
    std::vector<std::uint32_t> bits(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const COLORREF colour = pixels[i] == kClear ? background : palette_colour(pixels[i]);
        // A 32-bit BI_RGB pixel holds red in bits 16 to 23 and blue in the low byte, the reverse
        // of a COLORREF, so the channels are moved one by one.
        bits[i] = (std::uint32_t{GetRValue(colour)} << 16) |
                  (std::uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kPictureGrid;
    // A negative height makes the DIB top-down, so the grid's first row is drawn at the top.
    info.bmiHeader.biHeight = -kPictureGrid;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::StretchDIBits(dc, left, top, kPictureGrid * scale, kPictureGrid * scale, 0, 0, kPictureGrid,
                    kPictureGrid, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

} // namespace arborin::win32ui
