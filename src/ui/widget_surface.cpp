#include "ui/widget_surface.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace arborin::ui {

namespace {

// About one frame of a 60 Hz screen.
constexpr qint64 kFrameMilliseconds = 16;

QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A message box that shows its text word for word, never as rich text.
int run_box(QWidget* parent, QMessageBox::Icon icon, const char* title, std::string_view message,
            QMessageBox::StandardButtons buttons, std::string_view detail = {}) {
    QMessageBox box(icon, QString::fromLatin1(title), to_qstring(message), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (!detail.empty()) {
        box.setDetailedText(to_qstring(detail));
    }
    if (buttons.testFlag(QMessageBox::Cancel)) {
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    return box.exec();
}

} // namespace

WidgetSurface::WidgetSurface(const Widgets& widgets) : widgets_(widgets), pane_(*widgets.report) {}

void WidgetSurface::replace_report(std::string_view text) {
    pane_.replace(text);
    follow_if_frame_due();
}

void WidgetSurface::append_text(std::string_view text) {
    pane_.append(text);
    if (!throttled_) {
        pane_.flush();
    } else {
        follow_if_frame_due();
    }
}

std::string WidgetSurface::read_report() const {
    return pane_.text();
}

void WidgetSurface::show_light(Light light) {
    const std::array<Light, 3> order{Light::Red, Light::Yellow, Light::Green};
    for (std::size_t i = 0; i < order.size(); ++i) {
        widgets_.lights[i]->setVisible(order[i] == light);
    }
}

void WidgetSurface::repaint() {
    if (!throttled_) {
        follow_now();
        widgets_.window->repaint();
        return;
    }
    follow_if_frame_due();
}

void WidgetSurface::set_progress_value(double value) {
    value_ = value;
    show_bar_change();
}

void WidgetSurface::set_progress_max(double max) {
    max_ = max;
    show_bar_change();
}

// Between commands the bar follows at once; during one, at the next frame.
void WidgetSurface::show_bar_change() {
    if (!throttled_) {
        sync_bar();
    } else {
        follow_if_frame_due();
    }
}

Answer WidgetSurface::query(std::string_view message) {
    // The box stands over the state the engine has reached, not that of the last frame.
    follow_now();
    const int answer = run_box(widgets_.window, QMessageBox::Question, "Query", message,
                               QMessageBox::Ok | QMessageBox::Cancel);
    since_frame_.restart();
    return answer == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void WidgetSurface::error_box(std::string_view message, std::string_view detail) {
    follow_now();
    run_box(widgets_.window, QMessageBox::Critical, "Error", message, QMessageBox::Ok, detail);
    since_frame_.restart();
}

void WidgetSurface::begin_command() {
    throttled_ = true;
    pane_.hold_undo(true);
    since_frame_.start();
}

void WidgetSurface::end_command() {
    throttled_ = false;
    follow_now();
    pane_.hold_undo(false);
}

void WidgetSurface::follow_now() {
    pane_.flush();
    sync_bar();
    if (on_present) {
        on_present();
    }
}

void WidgetSurface::follow_if_frame_due() {
    if (!throttled_) {
        follow_now();
    } else if (since_frame_.elapsed() >= kFrameMilliseconds) {
        present_frame();
    }
}

void WidgetSurface::present_frame() {
    pane_.flush(false);
    sync_bar();
    if (on_present) {
        on_present();
    }
    // Paints what changed and answers the window system; user input waits, and the window
    // drops it when the command ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    since_frame_.restart();
}

void WidgetSurface::sync_bar() {
    const int maximum = std::max(1, static_cast<int>(std::lround(max_)));
    const int value = std::clamp(static_cast<int>(std::lround(value_)), 0, maximum);
    if (widgets_.bar->maximum() != maximum) {
        widgets_.bar->setMaximum(maximum);
    }
    if (widgets_.bar->value() != value) {
        widgets_.bar->setValue(value);
    }
}

} // namespace arborin::ui
