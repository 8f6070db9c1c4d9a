#pragma once

#include "core/feedback.h"
#include "ui/report_pane.h"

#include <QElapsedTimer>
#include <array>
#include <functional>

class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace arborin::ui {

// The feedback surface on the window's widgets. Values are kept exactly as the engine
// writes them, but while a command runs the widgets are brought up to date at most once per
// frame: painting the bar or the pane for every step would cost more than the work itself.
// Each such frame also lets the window paint and answer the desktop, so it never looks hung.
class WidgetSurface final : public FeedbackSurface {
  public:
    struct Widgets {
        QWidget* window = nullptr;
        QPlainTextEdit* report = nullptr;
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

    double progress_value() const override { return value_; }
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

    // Frames during a command: about 30 a second, enough for a bar and a scrolling report.
    static constexpr qint64 kFrameMilliseconds = 33;

  private:
    void note_step() const;
    void show_appended();
    void follow_now();
    void follow_if_frame_due();
    void present_frame();
    void sync_bar();
    void show_bar_change();

    Widgets widgets_;
    ReportPane pane_;
    double value_ = 0;
    double max_ = 100;
    bool throttled_ = false;
    QElapsedTimer since_frame_;
};

// The message box the window has open, if any: modal between commands, or beside the window
// while a command waits for its answer. Drivers and tests answer it.
QMessageBox* open_message_box();

} // namespace arborin::ui
