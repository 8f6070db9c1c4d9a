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
        const std::string shown = shell::box_detail(detail, "under Show Details");
        if (shown != detail) {
            setDetailedText(to_display(detail));
        }
        setInformativeText(to_display(shown));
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
bool show_box(const WidgetSurface::Widgets& widgets, bool during_command, QMessageBox::Icon icon,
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

WidgetSurface::WidgetSurface(const Widgets& widgets)
    : widgets_(widgets), pane_(*widgets.report, pacer().report()) {}

void WidgetSurface::adopt_users_edits() const {
    if (pane_.edited_by_user()) {
        pacer().adopt_shown_report(pane_.take_users_text());
    }
}

void WidgetSurface::show_picture(std::size_t index, bool visible) {
    widgets_.lights[index]->setVisible(visible);
}

bool WidgetSurface::run_box(BoxKind kind, std::string_view message, std::string_view detail) {
    if (kind == BoxKind::Query) {
        return show_box(widgets_, command_running(), QMessageBox::Question, "Query", message,
                        QMessageBox::Ok | QMessageBox::Cancel, detail);
    }
    show_box(widgets_, command_running(), QMessageBox::Critical, "Error", message, QMessageBox::Ok,
             detail);
    return false;
}

void WidgetSurface::begin_command() {
    PacedSurface::begin_command();
    pane_.hold_undo(true);
}

void WidgetSurface::end_command() {
    PacedSurface::end_command();
    // After a command its last line is in sight, wherever the user scrolled to meanwhile;
    // but a report the command replaced last (the manual) shows from its top.
    if (!report_replaced_last()) {
        pane_.scroll_to_end();
    }
    pane_.hold_undo(false);
}

void WidgetSurface::show_whole_report(std::string_view report) {
    pane_.replace(report);
}

void WidgetSurface::show_appended_report(std::string_view piece) {
    pane_.append(piece);
}

void WidgetSurface::present_window(bool at_frame) {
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
