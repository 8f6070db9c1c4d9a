/*
 * Tries four places for a box in turn: right of the window, left of it, above keep_visible, then
 * below it. Each is first pushed inside the screen, and the first that covers none of keep_visible
 * is taken. When every place covers part of it, the one covering the smallest area wins.
 */
#include "ui/box_placement.h"

#include <algorithm>
#include <array>

namespace arborin::ui {

namespace {

constexpr int kGap = 8;

QRect moved_into(QRect place, const QRect& screen) {
    // The max keeps the clamp's bounds in order when the box is wider or taller than the screen,
    // which then puts it at the screen's left or top edge; QRect's right() is left() + width() -
    // 1, hence the + 1.
    place.moveLeft(std::clamp(place.left(), screen.left(),
                              std::max(screen.left(), screen.right() + 1 - place.width())));
    place.moveTop(std::clamp(place.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - place.height())));
    return place;
}

long long covered(const QRect& place, const QRect& keep_visible) {
    const QRect overlap = place.intersected(keep_visible);
    // The area is taken in long long, so the product of two int sides cannot overflow.
    return overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
}

} // namespace

QPoint place_box_beside(const QSize& box, const QRect& window, const QRect& keep_visible,
                        const QRect& screen) {
    const int centred_left = window.center().x() - box.width() / 2;
    const std::array<QPoint, 4> wishes{
        QPoint(window.right() + 1 + kGap, window.top()),                // right of the window
        QPoint(window.left() - kGap - box.width(), window.top()),       // left of it
        QPoint(centred_left, keep_visible.top() - kGap - box.height()), // over the lists
        QPoint(centred_left, keep_visible.bottom() + 1 + kGap),         // over the buttons
    };
    QRect best;
    long long best_covered = -1;
    for (const QPoint& wish : wishes) {
        const QRect place = moved_into(QRect(wish, box), screen);
        const long long cover = covered(place, keep_visible);
        if (cover == 0) {
            return place.topLeft();
        }
        // A strict less-than lets the earlier place win a tie in covered area.
        if (best_covered < 0 || cover < best_covered) {
            best = place;
            best_covered = cover;
        }
    }
    return best.topLeft();
}

} // namespace arborin::ui
