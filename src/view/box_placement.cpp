/*
 * Chooses where a box of the given size goes. Four wished places are tried in a fixed order, and
 * each is first moved into the screen. The first that covers none of keep_visible is returned at
 * once; otherwise the one covering the fewest of its pixels wins.
 */
#include "view/box_placement.h"

#include <algorithm>
#include <array>

namespace arborin::view {

namespace {

constexpr int kGap = 8;

// Clamps the left and top edges. When the box is larger than the screen, max pins it to the
// screen's left or top edge: with a screen from 0 to 1000 and a box 1200 wide, this gives clamp(x,
// 0, 0) = 0.
ScreenRect moved_into(ScreenRect place, const ScreenRect& screen) {
    place.left =
        std::clamp(place.left, screen.left, std::max(screen.left, screen.right() - place.width));
    place.top =
        std::clamp(place.top, screen.top, std::max(screen.top, screen.bottom() - place.height));
    return place;
}

// The overlap's area in pixels, zero when the rectangles only touch or lie apart. The product is
// taken in long long so that large sides cannot overflow int.
long long covered(const ScreenRect& place, const ScreenRect& keep_visible) {
    const int width =
        std::min(place.right(), keep_visible.right()) - std::max(place.left, keep_visible.left);
    const int height =
        std::min(place.bottom(), keep_visible.bottom()) - std::max(place.top, keep_visible.top);
    return width <= 0 || height <= 0 ? 0 : static_cast<long long>(width) * height;
}

} // namespace

ScreenPoint place_box_beside(int box_width, int box_height, const ScreenRect& window,
                             const ScreenRect& keep_visible, const ScreenRect& screen) {
    const int centred_left = window.left + (window.width - 1) / 2 - box_width / 2;
    const std::array<ScreenPoint, 4> wishes{
        ScreenPoint{window.right() + kGap, window.top},                  // right of the window
        ScreenPoint{window.left - kGap - box_width, window.top},         // left of it
        ScreenPoint{centred_left, keep_visible.top - kGap - box_height}, // over the lists
        ScreenPoint{centred_left, keep_visible.bottom() + kGap},         // over the buttons
    };
    ScreenRect best;
    long long best_covered = -1;
    for (const ScreenPoint& wish : wishes) {
        const ScreenRect place = moved_into({wish.x, wish.y, box_width, box_height}, screen);
        const long long cover = covered(place, keep_visible);
        if (cover == 0) {
            return {place.left, place.top};
        }
        // A tie keeps the earlier wish; -1 marks that no place is chosen yet.
        if (best_covered < 0 || cover < best_covered) {
            best = place;
            best_covered = cover;
        }
    }
    return {best.left, best.top};
}

} // namespace arborin::view
