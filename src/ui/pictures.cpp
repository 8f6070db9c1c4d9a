#include "ui/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace arborin::ui {

namespace {

// Indexes into the standard palette.
enum PaletteIndex {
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

QColor colour(PaletteIndex index) {
    return standard_palette()[index];
}

constexpr int kGrid = 32;

QImage blank_image() {
    QImage image(kGrid, kGrid, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Smaller versions take every other pixel, which keeps the palette.
QImage at_size(const QImage& drawing, int size) {
    return size == kGrid
               ? drawing
               : drawing.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Drawn without antialiasing on the 32-pixel grid, so that every pixel keeps a palette colour.
class PixelPainter {
  public:
    explicit PixelPainter(QImage& image) : painter_(&image) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    QPainter* operator->() { return &painter_; }

  private:
    QPainter painter_;
};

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

void draw_lamp(PixelPainter& p, const Lamp& lamp, bool lit) {
    const QRect bounds(11, lamp.top, 10, 10);
    p->setPen(lit ? QPen(colour(Silver), 1) : Qt::NoPen);
    p->setBrush(colour(lit ? lamp.bright : lamp.dark));
    p->drawEllipse(bounds.adjusted(0, 0, -1, -1));
    if (lit && lamp.light == Light::Green) {
        // The lit green lamp is dotted with yellow.
        p->setPen(QPen(colour(Yellow), 1));
        for (const QPoint dot : {QPoint(14, 24), QPoint(17, 25), QPoint(15, 27), QPoint(18, 28)}) {
            p->drawPoint(dot);
        }
    }
}

} // namespace

const std::array<QColor, 16>& standard_palette() {
    static const std::array<QColor, 16> palette{
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255),
    };
    return palette;
}

QImage traffic_light_image(Light lit, int size) {
    QImage image = blank_image();
    PixelPainter p(image);
    // The housing: black, with its corners cut by a grey edge.
    p->setPen(QPen(colour(Grey), 1));
    p->setBrush(colour(Black));
    p->drawRoundedRect(QRect(8, 0, 15, 31), 3, 3);
    for (const Lamp& lamp : kLamps) {
        draw_lamp(p, lamp, lamp.light == lit);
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
    p->drawEllipse(QRectF(0, 0, 32, 32));

    // Three sectors of 60 degrees, one pointing up and two down, around a small hub.
    const QPointF centre(16, 16);
    const QRectF outer(3, 3, 26, 26);
    QPainterPath sectors;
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
