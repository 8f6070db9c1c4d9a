/*
 * Paints the traffic light into a grid of palette indexes. The grid starts all clear, the housing
 * is drawn over it, and each of the three lamps is then drawn inside it, lit or dark. Later steps
 * overwrite the pixels of earlier ones.
 */
#include "view/light_grid.h"

namespace arborin::view {

namespace {

using enum PaletteIndex;

void set(PixelGrid& grid, int x, int y, PaletteIndex index) {
    grid[static_cast<std::size_t>(y * kPictureGrid + x)] = static_cast<std::uint8_t>(index);
}

// Covers columns 8 to 23 over the full height; the four corner pixels are skipped and stay clear.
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

// Paints each pixel whose centre lies within 4.5 of (16, top + 4.5), comparing squared distances.
// The loops cover nine rows from top and columns 11 to 20.
void draw_lamp(PixelGrid& grid, const Lamp& lamp, bool lit, bool dotted) {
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
            // On a lit lamp, pixels farther than 3.4 from the centre form the rim.
            const bool rim = lit && distance > 3.4 * 3.4;
            set(grid, x, y, rim ? Silver : (lit ? lamp.bright : lamp.dark));
        }
    }
    if (lit && dotted) {
        for (const Pixel dot : kGreenLampDots) {
            set(grid, dot.x, dot.y, Yellow);
        }
    }
}

} // namespace

PixelGrid traffic_light_grid(std::size_t lit_lamp) {
    PixelGrid grid;
    grid.fill(kClear);
    draw_housing(grid);
    constexpr std::size_t kGreenLamp = 2;
    for (std::size_t i = 0; i < kLamps.size(); ++i) {
        // Only lamp 2 is passed as dotted, and its dots show only while it is lit. A lit_lamp
        // above 2 leaves all three lamps dark.
        draw_lamp(grid, kLamps[i], i == lit_lamp, i == kGreenLamp);
    }
    return grid;
}

} // namespace arborin::view
