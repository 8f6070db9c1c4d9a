#pragma once

#include "platform/windows_headers.h"
#include "shell/paced_surface.h"

#include <array>
#include <functional>
#include <string>

namespace arborin::win32ui {

// The feedback surface on the window's Win32 controls: the shell's paced surface, drawn with
// user32. The user cannot edit the pane, and the text box gets each piece appended at its
// end, never the whole text again. Each frame of a command also paints the window and
// answers the desktop, dropping the user's input but for scrolling the report.
class Win32Surface final : public shell::PacedSurface {
  public:
    struct Controls {
        HWND window = nullptr;
        HWND report = nullptr;
        std::array<HWND, 3> lights{}; // red, yellow, green
        HWND bar = nullptr;
    };

    explicit Win32Surface(const Controls& controls);

    void end_command() override;

  private:
    bool run_box(BoxKind kind, std::string_view message, std::string_view detail) override;
    void show_picture(std::size_t index, bool visible) override;
    void present_window(bool at_frame) override;

    void show_whole_report(std::string_view report) override;
    void show_appended_report(std::string_view piece) override;
    void show_bar(int value, int maximum) override;
    void paint_now() override;

    Controls controls_;
};

// Input the window drops while a command runs: every key and click, but for the report's
// scroll bar and the mouse wheel, which scrolls the report.
bool dropped_while_busy(MSG& message, HWND report);

// Hands every waiting message to its window, without input but for scrolling the report.
void pump_without_input(HWND report);

// Drops the input that reached the window while a command ran, rather than acting on it
// after the command.
void drop_waiting_input();

} // namespace arborin::win32ui
