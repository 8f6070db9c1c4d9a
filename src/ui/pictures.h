#pragma once

#include "core/feedback.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <array>

namespace arborin::ui {

// The standard 16-colour palette that every picture of the window is drawn in.
const std::array<QColor, 16>& standard_palette();

// The traffic light with one lamp lit, drawn at size x size pixels (32, or 16 for the small
// version); pixels are either transparent or a colour of the standard palette.
QImage traffic_light_image(Light lit, int size);
QIcon traffic_light_icon(Light lit);

// The window icon: a black badge with three yellow sectors pointing to its centre.
QImage badge_image(int size);
QIcon window_icon();

} // namespace arborin::ui
