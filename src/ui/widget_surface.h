#pragma once

#include "core/feedback.h"
#include "ui/report_pane.h"
#include "ui/report_view.h"
#include "view/frame_pacer.h"

#include <array>
#include <functional>

class QLabel;
class QMessageBox;
class QProgressBar;
class QWidget;

namespace arborin::ui {

// The feedback surface on the window's widgets. Values are kept exactly as the engine
// writes them; the pacer decides when the widgets follow, and this draws them.
class WidgetSurface final : public FeedbackSurface, private view::PacedDrawing {
  public:
    struct Widgets {
        QWidget* window = nullptr;
        ReportView* report = nullptr;
        std::array<QLabel*, 3> lights{}; // red, yellow, green
        QProgressBar* bar = nullptr;
    };

    explicit WidgetSurface(const Widgets& widgets);

    void replace_report(std::string_view text) override;
    void append_text(std::string_view text) override;
    // The line and its line break go into the report without a copy made to join them.
    void append_line(std::string_view piece) override;
    std::string read_report() const override;

    void show_light(Light light) override;
    void repaint() override;

    double progress_value() const override { return pacer_.progress_value(); }
    void set_progress_value(double value) override;
    void set_progress_max(double max) override;

    Answer query(std::string_view message, std::string_view detail = {}) override;
    void error_box(std::string_view message, std::string_view detail) override;

    // Between these two the widgets follow at frame rate; outside they follow at once.
    void begin_command();
    void end_command();

    // Runs whenever the widgets are brought up to date: the window's lists follow there. At
    // a frame of a running command they may follow later; before a box, and outside
    // commands, they are complete.
    std::function<void(bool at_frame)> on_present;
    // Runs at each step the engine reports (progress and repaints), frame or not: cheap, as
    // it runs as often as the engine's inner loops.
    std::function<void()> on_step;

    // Runs when a prompt is answered OK: what follows may change the disk.
    std::function<void()> on_answered_ok;

  private:
    void show_whole_report(std::string_view report) override;
    void show_appended_report(std::string_view piece) override;
    void show_bar(int value, int maximum) override;
    void present(bool at_frame) override;
    void paint_now() override;

    void note_step() const;
    // What the user typed into the pane becomes the report before the engine reads or
    // extends it.
    void adopt_users_edits() const;

    Widgets widgets_;
    // Both change when a read finds the user's edits. The pane shows the report the pacer
    // keeps.
    mutable view::FramePacer pacer_;
    mutable ReportPane pane_;
};

// The message box the window has open, if any: modal between commands, or beside the window
// while a command waits for its answer. Drivers and tests answer it.
QMessageBox* open_message_box();

} // namespace arborin::ui
