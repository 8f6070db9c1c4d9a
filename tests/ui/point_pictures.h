#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

namespace arborin::testing {

// Saves what the user sees at a point a test checks, as PNG_NAME.png in the folder that
// ARBORIN_POINT_PICTURES names, for a person to look at; nothing when it is not set. Each
// widget is drawn where it stands on the screen, with any tooltip on show; a valid
// screen_area is outlined, to show that the widgets keep within it.
void save_point_picture(const char* png_name, const std::vector<QWidget*>& shown,
                        const QRect& screen_area = {});

// The tooltip a widget shows when the mouse rests on it, put on show.
void show_tooltip_of(QWidget& widget);

} // namespace arborin::testing
