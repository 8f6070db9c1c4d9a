#pragma once

#include "shell/paced_surface.h"
#include "ui/report_pane.h"
#include "ui/report_view.h"

#include <array>
#include <functional>

class QLabel;
class QMessageBox;
class QProgressBar;
class QWidget;

namespace arborin::ui {

// The feedback surface on the window's widgets: the shell's paced surface, drawn with Qt.
class WidgetSurface final : public shell::PacedSurface {
  public:
    struct Widgets {
        QWidget* window = nullptr;
        ReportView* report = nullptr;
        std::array<QLabel*, 3> lights{}; // red, yellow, green
        QProgressBar* bar = nullptr;
    };

    explicit WidgetSurface(const Widgets& widgets);

    void begin_command() override;
    void end_command() override;

  private:
    bool run_box(BoxKind kind, std::string_view message, std::string_view detail) override;
    void show_picture(std::size_t index, bool visible) override;
    void present_window(bool at_frame) override;
    void adopt_users_edits() const override;

    void show_whole_report(std::string_view report) override;
    void show_appended_report(std::string_view piece) override;
    void show_bar(int value, int maximum) override;
    void paint_now() override;

    Widgets widgets_;
    // Changes when a read finds the user's edits. The pane shows the report the pacer keeps.
    mutable ReportPane pane_;
};

} // namespace arborin::ui
