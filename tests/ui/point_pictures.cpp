/*
 * When ARBORIN_POINT_PICTURES names a folder, saves a PNG of what a test is looking at. pieces_of
 * grabs each visible widget it is given, plus any tooltip on show, together with its screen
 * position. save_point_picture lays these pieces on one canvas that spans them all and any screen
 * area given. show_tooltip_of sends a ToolTip help event to the widget's centre, so a tooltip can
 * be on show when the picture is taken.
 */
#include "point_pictures.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace arborin::testing {

namespace {

struct Piece {
    QPoint at; // on the screen
    QPixmap pixmap;
};

// The device-independent size lets a pixmap grabbed on a high-DPI screen cover the widget's
// logical area rather than its device pixels.
QRect area_of(const Piece& piece) {
    return {piece.at, piece.pixmap.deviceIndependentSize().toSize()};
}

std::vector<Piece> pieces_of(const std::vector<QWidget*>& shown) {
    std::vector<QWidget*> widgets = shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Tooltips are separate top-level windows of class QTipLabel, so they are looked up among
        // all top-level widgets rather than passed in.
        if (top->isVisible() && top->inherits("QTipLabel")) {
            widgets.push_back(top);
        }
    }
    std::vector<Piece> pieces;
    for (QWidget* widget : widgets) {
        if (widget != nullptr && widget->isVisible()) {
            pieces.push_back({widget->mapToGlobal(QPoint(0, 0)), widget->grab()});
        }
    }
    return pieces;
}

} // namespace

void save_point_picture(const char* png_name, const std::vector<QWidget*>& shown,
                        const QRect& screen_area) {
    const QString folder = qEnvironmentVariable("ARBORIN_POINT_PICTURES");
    if (folder.isEmpty()) {
        return;
    }
    const std::vector<Piece> pieces = pieces_of(shown);
    QRect area = screen_area;
    for (const Piece& piece : pieces) {
        // The canvas starts from screen_area and grows to cover each piece; a default, null
        // screen_area adds nothing to the union.
        area |= area_of(piece);
    }
    area.adjust(-10, -10, 10, 10);
    QImage canvas(area.size(), QImage::Format_RGB32);
    canvas.fill(QColor(70, 80, 90));
    QPainter painter(&canvas);
    // Translating by the area's top-left lets each piece be drawn at its own screen coordinates.
    painter.translate(-area.topLeft());
    if (screen_area.isValid()) {
        painter.setPen(QPen(QColor(255, 200, 0), 3, Qt::DashLine));
        painter.drawRect(screen_area.adjusted(-2, -2, 1, 1));
    }
    for (const Piece& piece : pieces) {
        painter.drawPixmap(area_of(piece), piece.pixmap);
    }
    // The painter is ended before the canvas is saved, so the drawing is complete in the file.
    painter.end();
    const QString file = folder + '/' + QString::fromLatin1(png_name) + ".png";
    EXPECT_TRUE(canvas.save(file)) << "cannot save " << file.toStdString();
}

void show_tooltip_of(QWidget& widget) {
    const QPoint inside(widget.width() / 2, widget.height() / 2);
    QHelpEvent event(QEvent::ToolTip, inside, widget.mapToGlobal(inside));
    QApplication::sendEvent(&widget, &event);
}

} // namespace arborin::testing
