#pragma once

#include "platform/windows_headers.h"
#include "shell/window_shell.h"
#include "view/layout.h"
#include "view/twips.h"
#include "win32ui/control_ids.h"
#include "win32ui/win32_surface.h"

#include <array>
#include <functional>
#include <memory>
#include <shellapi.h>
#include <string>
#include <type_traits>
#include <vector>

namespace arborin::win32ui {

// A GDI object deleted when it goes out of scope.
template <typename Object> class GdiObject {
  public:
    GdiObject() = default;
    explicit GdiObject(Object object) : object_(object) {}
    GdiObject(GdiObject&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    GdiObject& operator=(GdiObject&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() {
        if (object_ != nullptr) {
            ::DeleteObject(object_);
        }
    }
    Object get() const { return object_; }

  private:
    Object object_ = nullptr;
};

using view::DpiScale;

// A menu destroyed when it goes out of scope.
struct MenuDestroyer {
    void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};
using MenuPtr = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

// The first command ID of the drives menu's items, one per drive offered, in order.
inline constexpr int kFirstDriveItem = 0x4000;

// The main window arborin1 on Win32 controls: it creates and places the controls, draws,
// and turns the user's input into calls of the window shell, which owns the engine.
class MainWindow final : private shell::ListDisplay {
  public:
    // The platform decides the working and system directories; it must outlive the window.
    MainWindow(const Platform& platform, HINSTANCE instance);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND hwnd() const { return window_; }
    HWND control(ControlId id) const { return ::GetDlgItem(window_, id); }
    Engine& engine() { return shell_->engine(); }
    bool command_running() const { return shell_ && shell_->command_running(); }
    DpiScale scale() const { return scale_; }

    // Ends the thread's message loop when the window is destroyed, as the program's window.
    void quit_when_destroyed() { quit_when_destroyed_ = true; }
    // The program's message loop: keyboard navigation, F1 and Ctrl+Q, until the window ends.
    int run_message_loop();
    // F1 for Help and Ctrl+Q to close; true when the message was one of them.
    bool handle_shortcut(const MSG& message);

    // Opens a directory in Dir1, as a double-click on its entry does.
    void open_directory(const std::string& path);
    // Places the controls for the window's outer size; nothing while minimised.
    void apply_layout();
    // Dir1's context menu (a right-click, Shift+F10 or the menu key on it): the drives of
    // the system, the open one checked; choosing one opens its root as a double-click would.
    // Null where the system has no drives to offer.
    MenuPtr drive_menu();

  private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR id, DWORD_PTR window);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_control_key(HWND control, UINT message, WPARAM wparam, LPARAM lparam);

    void create_controls();
    // One tool for every command button, its text asked for when it is about to show.
    void create_tooltips();
    // asked: the tooltip's NMTTDISPINFOW.
    void fill_tooltip(LPARAM asked);
    void create_fonts();
    // Gives each control its font at the window's DPI, and the pictures their size.
    void apply_dpi(bool redraw);
    // Dir1 scrolls sideways as far as its widest row reaches, in the list's font.
    void fit_dir1_width() const;
    // Scrolls Dir1 sideways, where needed, so that a row's name begins in sight.
    void bring_name_in_sight(int row) const;
    void place_window_at_design();
    void place_controls();
    void on_command(int id, int code);
    // at: the context menu's point on the screen, or -1 from the keyboard.
    void show_drive_menu(LPARAM at);
    // The first folder among the dropped entries opens as if double-clicked; files are not
    // folders to open.
    void on_drop(HDROP drop);
    LRESULT colour_report(HDC dc) const;
    void on_activate(bool active, HWND other);
    void draw_light(const DRAWITEMSTRUCT& item) const;
    // Moves a box where it leaves the report in sight: the user reads what it asks about.
    void place_box_beside_report(HWND box) const;
    void place_box_once(HWND box);
    void fill_minimum_size(MINMAXINFO& limits) const;
    void change_dpi(int dpi, const RECT& suggested);

    void begin_command();
    void end_command();

    // The lists as the shell says.
    void show_directory_rows() override;
    void show_highlight(int row) override;
    void show_files() override;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    std::unique_ptr<Win32Surface> surface_;
    std::unique_ptr<shell::WindowShell> shell_; // after the surface it reports through
    HWND tooltips_ = nullptr;
    std::wstring tooltip_text_; // the text the tooltip shows, while it shows
    bool quit_when_destroyed_ = false;
    HWND placed_box_ = nullptr; // the last box moved beside the report
    HWND last_focus_ = nullptr; // the control that had the focus when the window went inactive
    std::vector<std::string> offered_drives_; // the roots the drives menu last offered

    DpiScale scale_;
    view::WindowLayout places_ = view::design_layout();
    GdiObject<HFONT> list_font_;
    GdiObject<HFONT> report_font_;
    GdiObject<HFONT> button_font_;
    GdiObject<HBRUSH> report_brush_;
};

// The window class's name, the window's name in the design.
inline constexpr const wchar_t* kWindowClass = L"arborin1";

} // namespace arborin::win32ui
