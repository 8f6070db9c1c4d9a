#include "ui/widget_surface.h"

#include "ui/display_text.h"
#include "view/box_placement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace arborin::ui {

namespace {

view::ScreenRect on_screen(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// A cause longer than this many lines shows its first lines, and the whole under "Show
// Details", so that the box stays on the screen.
constexpr int kVisibleDetailLines = 12;

// A message box that shows its texts word for word, never as rich text, and stands where it
// leaves the report pane in sight: the user reads the report the box asks about.
class BesideReportBox final : public QMessageBox {
  public:
    BesideReportBox(Icon icon, const char* title, std::string_view message, StandardButtons buttons,
                    QWidget* window, const QWidget* report)
        : QMessageBox(icon, QString::fromLatin1(title), to_display(message), buttons, window),
          report_(report) {
        setTextFormat(Qt::PlainText);
    }

    // The detail shows below the message; a long one shows its first lines there.
    void set_detail(std::string_view detail) {
        if (detail.empty()) {
            return;
        }
        QStringList lines = to_display(detail).split(QLatin1Char('\n'));
        if (lines.size() > kVisibleDetailLines) {
            setDetailedText(lines.join(QLatin1Char('\n')));
            const auto hidden = lines.size() - kVisibleDetailLines;
            lines.resize(kVisibleDetailLines);
            lines << QStringLiteral("... %1 more lines under Show Details").arg(hidden);
        }
        setInformativeText(lines.join(QLatin1Char('\n')));
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
    }

  protected:
    void showEvent(QShowEvent* event) override {
        // The box has its final size here, before it appears.
        QMessageBox::showEvent(event);
        const QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        if (window == nullptr || report_ == nullptr || window->screen() == nullptr) {
            return;
        }
        // The box's own frame is not known before it is shown; the window's is alike.
        const QRect frame = window->frameGeometry();
        const QSize decoration = frame.size() - window->geometry().size();
        const QRect pane(report_->mapToGlobal(QPoint(0, 0)), report_->size());
        const QSize box = size() + decoration;
        const view::ScreenPoint at =
            view::place_box_beside(box.width(), box.height(), on_screen(frame), on_screen(pane),
                                   on_screen(window->screen()->availableGeometry()));
        move(at.x, at.y);
    }

  private:
    const QWidget* report_;
};

// Between commands a box is modal as usual. During one the window takes no input anyway,
// so the box leaves it alone and the user can scroll the report it asks about.
bool run_box(const WidgetSurface::Widgets& widgets, bool during_command, QMessageBox::Icon icon,
             const char* title, std::string_view message, QMessageBox::StandardButtons buttons,
             std::string_view detail) {
    BesideReportBox box(icon, title, message, buttons, widgets.window, widgets.report);
    box.set_detail(detail);
    if (buttons.testFlag(QMessageBox::Cancel)) {
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    if (!during_command) {
        return box.exec() == QMessageBox::Ok;
    }
    box.setWindowModality(Qt::NonModal);
    QEventLoop answered;
    QObject::connect(&box, &QDialog::finished, &answered, &QEventLoop::quit);
    box.show();
    answered.exec();
    return box.clickedButton() != nullptr &&
           box.standardButton(box.clickedButton()) == QMessageBox::Ok;
}

} // namespace

QMessageBox* open_message_box() {
    if (auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        return modal;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

WidgetSurface::WidgetSurface(const Widgets& widgets)
    : widgets_(widgets), pacer_(*this), pane_(*widgets.report, pacer_.report()) {}

void WidgetSurface::replace_report(std::string_view text) {
    pacer_.replace_report(text);
}

void WidgetSurface::append_text(std::string_view text) {
    adopt_users_edits();
    pacer_.append_report(text);
}

void WidgetSurface::append_line(std::string_view piece) {
    adopt_users_edits();
    pacer_.append_report_line(piece, kNl);
}

std::string WidgetSurface::read_report() const {
    adopt_users_edits();
    return pacer_.report();
}

void WidgetSurface::adopt_users_edits() const {
    if (pane_.edited_by_user()) {
        pacer_.adopt_shown_report(pane_.take_users_text());
    }
}

void WidgetSurface::show_light(Light light) {
    const std::array<Light, 3> order{Light::Red, Light::Yellow, Light::Green};
    for (std::size_t i = 0; i < order.size(); ++i) {
        widgets_.lights[i]->setVisible(order[i] == light);
    }
}

void WidgetSurface::repaint() {
    note_step();
    pacer_.repaint();
}

void WidgetSurface::set_progress_value(double value) {
    note_step();
    pacer_.set_progress_value(value);
}

void WidgetSurface::set_progress_max(double max) {
    note_step();
    pacer_.set_progress_max(max);
}

void WidgetSurface::note_step() const {
    if (on_step) {
        on_step();
    }
}

Answer WidgetSurface::query(std::string_view message, std::string_view detail) {
    pacer_.follow_now();
    const bool ok = run_box(widgets_, pacer_.command_running(), QMessageBox::Question, "Query",
                            message, QMessageBox::Ok | QMessageBox::Cancel, detail);
    pacer_.restart_frame_clock();
    if (ok && on_answered_ok) {
        on_answered_ok();
    }
    return ok ? Answer::Ok : Answer::Cancel;
}

void WidgetSurface::error_box(std::string_view message, std::string_view detail) {
    pacer_.follow_now();
    run_box(widgets_, pacer_.command_running(), QMessageBox::Critical, "Error", message,
            QMessageBox::Ok, detail);
    pacer_.restart_frame_clock();
}

void WidgetSurface::begin_command() {
    adopt_users_edits();
    pacer_.begin_command();
    pane_.hold_undo(true);
}

void WidgetSurface::end_command() {
    pacer_.end_command();
    // After a command its last line is in sight, wherever the user scrolled to meanwhile.
    pane_.scroll_to_end();
    pane_.hold_undo(false);
}

void WidgetSurface::show_whole_report(std::string_view report) {
    pane_.replace(report);
}

void WidgetSurface::show_appended_report(std::string_view piece) {
    pane_.append(piece);
}

void WidgetSurface::present(bool at_frame) {
    if (on_present) {
        on_present(at_frame);
    }
    if (at_frame) {
        // Paints what changed and answers the window system; user input waits, and the
        // window drops it when the command ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void WidgetSurface::paint_now() {
    widgets_.window->repaint();
}

void WidgetSurface::show_bar(int value, int maximum) {
    if (widgets_.bar->maximum() != maximum) {
        widgets_.bar->setMaximum(maximum);
    }
    if (widgets_.bar->value() != value) {
        widgets_.bar->setValue(value);
    }
}

} // namespace arborin::ui
