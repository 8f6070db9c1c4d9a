#pragma once

#include "core/feedback.h"
#include "view/frame_pacer.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace arborin::shell {

// A box's detail as every window shows it: at most this many lines, then one line saying
// how many more there are (with where the window shows them, if it does).
inline constexpr std::size_t kBoxDetailLines = 14;
std::string box_detail(std::string_view detail, std::string_view more_lines_are = {});

// The feedback surface of a window, over the frame pacer: the report kept exactly as the
// engine writes it, the lights shown one at a time in one order, boxes shown with the state
// the engine has reached. A toolkit's surface only draws (the pacer's PacedDrawing) and runs
// boxes.
class PacedSurface : public FeedbackSurface, protected view::PacedDrawing {
  public:
    PacedSurface();

    void replace_report(std::string_view text) override;
    void append_text(std::string_view text) override;
    // The line and its line break go into the report without a copy made to join them.
    void append_line(std::string_view piece) override;
    std::string read_report() const override;

    void show_light(Light light) override;
    // Whether a light was shown since the window opened with its yellow one.
    bool lit_since_start() const { return lit_since_start_; }
    void repaint() override;

    double progress_value() const override { return pacer_.progress_value(); }
    void set_progress_value(double value) override;
    void set_progress_max(double max) override;

    Answer query(std::string_view message, std::string_view detail = {}) override;
    void error_box(std::string_view message, std::string_view detail) override;
    void disk_may_change() override;

    // Between these two the window follows at frame rate; outside it follows at once.
    virtual void begin_command();
    virtual void end_command();
    bool command_running() const { return pacer_.command_running(); }
    // Whether the running command's last write replaced the whole report (the manual, a
    // one-line result): such a report is read from its top, one written on at its end.
    bool report_replaced_last() const { return replaced_last_; }

    // Whenever the window is brought up to date: its lists follow there. At a frame of a
    // running command they may follow later; before a box, and outside commands, they are
    // complete.
    std::function<void(bool at_frame)> on_present;
    // At each step the engine reports (progress and repaints), frame or not: cheap, as it
    // runs as often as the engine's inner loops.
    std::function<void()> on_step;
    // The engine is about to change the disk.
    std::function<void()> on_disk_change;

  protected:
    enum class BoxKind { Query, Error };
    // Shows a box and waits for its answer: true for OK.
    virtual bool run_box(BoxKind kind, std::string_view message, std::string_view detail) = 0;
    // Shows or hides the picture of one light (Image1 red, Image2 yellow, Image3 green).
    virtual void show_picture(std::size_t index, bool visible) = 0;
    // What the window itself does at present, after the lists followed: at a frame, paint and
    // answer the desktop.
    virtual void present_window(bool at_frame) = 0;
    // Before the report is read or extended: a window whose pane the user may edit makes the
    // edits the report.
    virtual void adopt_users_edits() const {}

    view::FramePacer& pacer() const { return pacer_; }

  private:
    void present(bool at_frame) final;
    void note_step() const;

    // Mutable: reading the report adopts the user's edits first.
    mutable view::FramePacer pacer_;
    bool lit_since_start_ = false;
    bool replaced_last_ = false;
};

} // namespace arborin::shell
