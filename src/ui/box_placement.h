#pragma once

#include <QRect>

namespace arborin::ui {

// Where a box of the given outer size goes so that it leaves keep_visible (the report pane,
// in screen coordinates) in sight: beside the window when the screen has room there, else
// over the window's upper or lower part. Every place is moved into the screen; when none
// leaves keep_visible whole, the one that covers least of it wins.
QPoint place_box_beside(const QSize& box, const QRect& window, const QRect& keep_visible,
                        const QRect& screen);

} // namespace arborin::ui
