#pragma once

#include <QObject>

class QAbstractScrollArea;
class QWidget;

namespace arborin::ui {

// While it lives, the application drops the user's input to one window: mouse, keyboard,
// wheel, touch and drops. Other windows (the boxes) still get theirs, and so does the
// scrolling of one scroll area when given, and of the scroll areas within it: the report can
// be read while a prompt asks about it.
class InputBlocker final : public QObject {
  public:
    explicit InputBlocker(const QWidget& window, const QAbstractScrollArea* scrollable = nullptr);
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool is_scrolling(const QObject* watched, const QEvent* event) const;

    const QWidget& window_;
    const QAbstractScrollArea* scrollable_;
};

} // namespace arborin::ui
