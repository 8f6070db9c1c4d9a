#pragma once

#include "core/feedback.h"
#include "platform/windows_headers.h"
#include "view/frame_pacer.h"

#include <array>
#include <functional>
#include <string>

namespace arborin::win32ui {

// The feedback surface on the window's Win32 controls. The report is kept exactly as the
// engine writes it (the user cannot edit the pane), and the text box gets each piece appended
// at its end, never the whole text again. The pacer decides when the controls follow; each
// frame of a command also paints the window and answers the desktop, dropping the user's
// input but for scrolling the report.
class Win32Surface final : public FeedbackSurface, private view::PacedDrawing {
  public:
    struct Controls {
        HWND window = nullptr;
        HWND report = nullptr;
        std::array<HWND, 3> lights{}; // red, yellow, green
        HWND bar = nullptr;
    };

    explicit Win32Surface(const Controls& controls);

    void replace_report(std::string_view text) override;
    void append_text(std::string_view text) override;
    void append_line(std::string_view piece) override;
    std::string read_report() const override { return pacer_.report(); }

    void show_light(Light light) override;
    void repaint() override;

    double progress_value() const override { return pacer_.progress_value(); }
    void set_progress_value(double value) override;
    void set_progress_max(double max) override;

    Answer query(std::string_view message, std::string_view detail = {}) override;
    void error_box(std::string_view message, std::string_view detail) override;

    // Between these two the controls follow at frame rate; outside they follow at once.
    void begin_command();
    void end_command();

    // Runs whenever the controls are brought up to date: the window's lists follow there.
    std::function<void()> on_present;

  private:
    void show_whole_report(std::string_view report) override;
    void show_appended_report(std::string_view piece) override;
    void show_bar(int value, int maximum) override;
    void present(bool at_frame) override;
    void paint_now() override;

    bool run_box(UINT style, const wchar_t* title, std::string_view message,
                 std::string_view detail);

    Controls controls_;
    view::FramePacer pacer_;
};

// Input the window drops while a command runs: every key and click, but for the report's
// scroll bar and the mouse wheel, which scrolls the report.
bool dropped_while_busy(MSG& message, HWND report);

// Hands every waiting message to its window, without input but for scrolling the report.
void pump_without_input(HWND report);

// Drops the input that reached the window while a command ran, rather than acting on it
// after the command.
void drop_waiting_input();

// A detail text as a box shows it: at most this many lines, then how many more there are.
inline constexpr std::size_t kBoxDetailLines = 20;
std::string box_detail(std::string_view detail);

} // namespace arborin::win32ui
