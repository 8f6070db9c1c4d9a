#pragma once

#include <QObject>

class QWidget;

namespace arborin::ui {

// While it lives, the application drops the user's input to one window: mouse, keyboard,
// wheel, touch and drops. Other windows (the modal boxes) still get theirs.
class InputBlocker final : public QObject {
  public:
    explicit InputBlocker(const QWidget& window);
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const QWidget& window_;
};

} // namespace arborin::ui
