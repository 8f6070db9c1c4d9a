/*
 * Draws the window's pictures in the 16-colour standard palette: the traffic lights from a grid of
 * palette indices that the shell supplies, and the badge with QPainter for the window icon. Every
 * picture is drawn on a 32-pixel grid. The 16-pixel version keeps one of every two pixels instead
 * of blending them. Each icon carries both sizes. The palette is converted to QColor values once
 * and kept for every later call.
 */
#include "ui/pictures.h"

#include "shell/lights.h"
#include "view/light_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace arborin::ui {

namespace {

using view::PaletteIndex;
using enum view::PaletteIndex;

QColor colour(PaletteIndex index) {
    // The enum's value is the index into the palette.
    return standard_palette()[static_cast<std::size_t>(index)];
}

constexpr int kGrid = 32;

QImage blank_image() {
    QImage image(kGrid, kGrid, QImage::Format_ARGB32);
    // Pixels that are never drawn stay transparent.
    image.fill(Qt::transparent);
    return image;
}

// Smaller versions take every other pixel, which keeps the palette.
QImage at_size(const QImage& drawing, int size) {
    // At 32 the drawing is returned as is. FastTransformation picks the nearest pixel and never
    // mixes colours.
    return size == kGrid
               ? drawing
               : drawing.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Drawn without antialiasing on the 32-pixel grid, so that every pixel keeps a palette colour.
class PixelPainter {
  public:
    explicit PixelPainter(QImage& image) : painter_(&image) {
        // Antialiasing off keeps edge pixels from taking mixed colours.
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    QPainter* operator->() { return &painter_; }

  private:
    QPainter painter_;
};

} // namespace

const std::array<QColor, 16>& standard_palette() {
    // A function-local static is built once, on the first call, and returned by reference
    // afterwards.
    static const std::array<QColor, 16> palette = [] {
        std::array<QColor, 16> colours;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const view::Rgb rgb = view::kStandardPalette[i];
            colours[i] = QColor(rgb.red, rgb.green, rgb.blue);
        }
        return colours;
    }();
    return palette;
}

QImage traffic_light_image(Light lit, int size) {
    const view::PixelGrid grid = shell::traffic_light_grid(lit);
    QImage image = blank_image();
    for (int y = 0; y < view::kPictureGrid; ++y) {
        for (int x = 0; x < view::kPictureGrid; ++x) {
            // The grid is stored row by row, so pixel (x, y) is entry y * width + x.
            const std::uint8_t index = grid[static_cast<std::size_t>(y * view::kPictureGrid + x)];
            // Entries marked clear leave the pixel transparent.
            if (index != view::kClear) {
                image.setPixelColor(x, y, standard_palette()[index]);
            }
        }
    }
    return at_size(image, size);
}

QIcon traffic_light_icon(Light lit) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(traffic_light_image(lit, 32)));
    icon.addPixmap(QPixmap::fromImage(traffic_light_image(lit, 16)));
    return icon;
}

QImage badge_image(int size) {
    QImage image = blank_image();
    PixelPainter p(image);
    p->setPen(Qt::NoPen);
    p->setBrush(colour(Black));
    // A black disc fills the whole grid.
    p->drawEllipse(QRectF(0, 0, 32, 32));

    // Three sectors of 60 degrees, one pointing up and two down, around a small hub.
    const QPointF centre(16, 16);
    // A square 3 to 29 pixels wide, so the sectors end 3 pixels inside the disc's edge.
    const QRectF outer(3, 3, 26, 26);
    QPainterPath sectors;
    // Qt counts angles anticlockwise from three o'clock. The sector at 90 runs from 60 to 120
    // degrees, pointing up, and those at 210 and 330 point down to either side.
    for (const double middle : {90.0, 210.0, 330.0}) {
        sectors.moveTo(centre);
        sectors.arcTo(outer, middle - 30, 60);
        sectors.closeSubpath();
    }
    QPainterPath gap;
    gap.addEllipse(centre, 5, 5);
    QPainterPath hub;
    hub.addEllipse(centre, 3, 3);
    p->setBrush(colour(Yellow));
    // Cutting a 5-pixel disc from the sectors and adding a 3-pixel hub leaves a black ring 2
    // pixels wide around the hub.
    p->drawPath(sectors.subtracted(gap).united(hub));
    return at_size(image, size);
}

QIcon window_icon() {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(badge_image(32)));
    icon.addPixmap(QPixmap::fromImage(badge_image(16)));
    return icon;
}

} // namespace arborin::ui
