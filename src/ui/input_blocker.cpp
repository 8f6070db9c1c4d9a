/*
 * Stays installed as an application-wide event filter for as long as the blocker lives. Returning
 * true from eventFilter drops a user input event whose widget lies in the blocked window. Events
 * that scroll the given scroll area, or a scroll area inside it, still reach it. The destructor
 * removes the filter again.
 */
#include "ui/input_blocker.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace arborin::ui {

namespace {

// Paint, resize, focus and timer events are not listed here, so the blocked window still redraws
// and lays itself out.
bool is_user_input(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

InputBlocker::InputBlocker(const QWidget& window, const QAbstractScrollArea* scrollable)
    : window_(window), scrollable_(scrollable) {
    QCoreApplication::instance()->installEventFilter(this);
}

InputBlocker::~InputBlocker() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputBlocker::is_scrolling(const QObject* watched, const QEvent* event) const {
    if (scrollable_ == nullptr) {
        return false;
    }
    const auto scrolls = [watched, event](const QAbstractScrollArea& area) {
        if (watched == area.verticalScrollBar()) {
            // Clicks, drags and the wheel on the vertical scroll bar get through, while keys and
            // its context menu stay blocked.
            return event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
                   event->type() != QEvent::ContextMenu;
        }
        // On the viewport only the wheel scrolls; clicks there would act on the content.
        return watched == area.viewport() && event->type() == QEvent::Wheel;
    };
    if (scrolls(*scrollable_)) {
        return true;
    }
    // A scroll area within it, such as a text box laid over it, scrolls too.
    const auto inner = scrollable_->findChildren<QAbstractScrollArea*>();
    return std::any_of(inner.begin(), inner.end(),
                       [&scrolls](const QAbstractScrollArea* area) { return scrolls(*area); });
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    // Objects that are not widgets are never blocked, so the static_cast below only ever sees
    // widgets.
    if (!is_user_input(event->type()) || !watched->isWidgetType() || is_scrolling(watched, event)) {
        return false;
    }
    const auto* widget = static_cast<const QWidget*>(watched);
    // Comparing top-level windows blocks every child of the window, while boxes, being windows of
    // their own, keep their input.
    return widget->window() == &window_;
}

} // namespace arborin::ui
