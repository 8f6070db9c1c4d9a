#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace arborin::view {

// What a window draws when the pacer says so; the pacing itself is the same on every
// toolkit.
class PacedDrawing {
  public:
    virtual ~PacedDrawing() = default;
    // The text box gets the whole report anew.
    virtual void show_whole_report(std::string_view report) = 0;
    // The text box gets this piece at its end.
    virtual void show_appended_report(std::string_view piece) = 0;
    virtual void show_bar(int value, int maximum) = 0;
    // The rest of the window follows (its lists). At a frame of a running command it also
    // paints what changed and answers the desktop; otherwise the state is complete, as before
    // a box.
    virtual void present(bool at_frame) = 0;
    // The whole window painted at once: the engine asked for it between commands.
    virtual void paint_now() = 0;
};

// Keeps the report exactly as the engine writes it (bytes, CR LF line ends) and the
// progress bar's values, and decides when the window shows them. Between commands every
// change shows at once. While a command runs, the window follows at most once per frame:
// painting the bar or the report for every step would cost more than the work itself, and
// each frame lets the window answer the desktop, so that it never looks hung.
class FramePacer {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // About 30 frames a second: enough for a bar and a scrolling report.
    static constexpr std::chrono::milliseconds kFrame{33};

    explicit FramePacer(
        PacedDrawing& drawing, Clock clock = [] { return std::chrono::steady_clock::now(); });

    void replace_report(std::string_view text);
    void append_report(std::string_view text);
    // The piece and its line end go into the report without a copy made to join them.
    void append_report_line(std::string_view piece, std::string_view line_end);
    const std::string& report() const { return report_; }
    // The user has edited the text box: what it shows becomes the report, and what the
    // engine wrote that it has not got yet stays after it.
    void adopt_shown_report(std::string shown);

    double progress_value() const { return value_; }
    double progress_max() const { return max_; }
    void set_progress_value(double value);
    void set_progress_max(double max);

    // The engine asks for its changes to be seen.
    void repaint();
    // Before a box: the window shows the state the engine has reached, not that of the last
    // frame.
    void follow_now();
    // After a box: a frame's time starts anew, as the box let the window paint.
    void restart_frame_clock();

    // Between these two the window follows at frame rate; outside it follows at once.
    void begin_command();
    void end_command();
    bool command_running() const { return throttled_; }

  private:
    void show_appended();
    void show_bar_change();
    void follow_if_frame_due();
    void present_frame();
    // Puts what the text box lacks into it. Unless final, a CR that ends the report is kept
    // back, as the next append may complete it to a CR LF.
    void show_report(bool final);
    void show_bar();

    PacedDrawing& drawing_;
    Clock clock_;
    std::string report_;
    std::size_t shown_up_to_ = 0; // the report's bytes the text box has got
    bool replaced_ = false;       // the text box is to get the new report whole
    std::size_t replaced_size_ = 0;
    double value_ = 0;
    double max_ = 100;
    bool throttled_ = false;
    std::chrono::steady_clock::time_point last_frame_;
    std::chrono::steady_clock::time_point next_report_frame_;
};

} // namespace arborin::view
