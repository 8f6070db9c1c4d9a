#pragma once

namespace arborin::view {

// A rectangle on the screen in pixels; right and bottom are one past its last pixel.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Where a box of the given outer size goes so that it leaves keep_visible (the report pane,
// in screen coordinates) in sight: beside the window when the screen has room there, else
// over the window's upper or lower part. Every place is moved into the screen; when none
// leaves keep_visible whole, the one that covers least of it wins.
ScreenPoint place_box_beside(int box_width, int box_height, const ScreenRect& window,
                             const ScreenRect& keep_visible, const ScreenRect& screen);

} // namespace arborin::view
