#pragma once

// The real window on scratch directories, and what the tests see of it: its controls' text,
// the boxes it opens, answered from a script, and keys pressed as the program's loop takes them.

#include "support/temp_tree.h"
#include "win32ui/main_window.h"
#include "win32ui/wide_text.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace arborin::testing {

using win32ui::ControlId;
using win32ui::MainWindow;
using win32ui::to_utf8;
using win32ui::to_wide;

inline const std::string kRule(50, '-');

inline std::string text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return to_utf8(text);
}

inline std::vector<std::string> rows_of(HWND list) {
    std::vector<std::string> rows;
    const auto count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring row(static_cast<std::size_t>(::SendMessageW(list, LB_GETTEXTLEN, i, 0)),
                         L'\0');
        ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()));
        rows.push_back(to_utf8(row));
    }
    return rows;
}

// What a box showed, as the user saw it.
struct SeenBox {
    std::string title;
    std::string message; // the box's text above its detail
    std::string detail;  // below the message, after an empty line
    bool has_ok = false;
    bool has_cancel = false;
    HICON icon = nullptr;
    RECT place{};          // on the screen
    HWND window = nullptr; // while it is open
    std::string report;    // the report pane's text while the box was open
};

// Calls poll every 10 ms from a message-only window of its own, so that it runs inside any
// modal loop the thread enters (a box's, a menu's).
class PollingTimer {
  public:
    explicit PollingTimer(std::function<void()> poll) : poll_(std::move(poll)) {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = &PollingTimer::timer_proc;
        window_class.hInstance = ::GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"ArborinPollingTimer";
        ::RegisterClassW(&window_class);
        window_ = ::CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, window_class.hInstance, nullptr);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SetTimer(window_, 1, 10, nullptr);
    }
    ~PollingTimer() { ::DestroyWindow(window_); }
    PollingTimer(const PollingTimer&) = delete;
    PollingTimer& operator=(const PollingTimer&) = delete;

  private:
    static LRESULT CALLBACK timer_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_TIMER) {
            reinterpret_cast<PollingTimer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA))->poll_();
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wparam, lparam);
    }

    std::function<void()> poll_;
    HWND window_ = nullptr;
};

enum class BoxAction { Ok, Cancel };

// Answers every message box the thread opens, from a script, and records what each showed.
// A timer of its own fires inside the box's message loop.
class BoxAnswerer {
  public:
    BoxAnswerer(std::deque<BoxAction> script, HWND report)
        : script_(std::move(script)), report_(report) {}
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<SeenBox> seen;
    // Runs while a box is open, before it is answered.
    std::function<void(const SeenBox&)> while_open;

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const SeenBox& box : seen) {
            out.push_back(box.title + ": " + box.message);
        }
        return out;
    }

  private:
    static BOOL CALLBACK find_box(HWND window, LPARAM found) {
        wchar_t name[16]{};
        ::GetClassNameW(window, name, 16);
        if (std::wstring_view(name) == L"#32770" && ::IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK find_icon(HWND child, LPARAM icon) {
        if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            *reinterpret_cast<HICON*>(icon) =
                reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK find_message(HWND child, LPARAM text) {
        wchar_t name[16]{};
        ::GetClassNameW(child, name, 16);
        if (std::wstring_view(name) == L"Static" && ::GetWindowTextLengthW(child) > 0) {
            *reinterpret_cast<std::string*>(text) = text_of(child);
            return FALSE;
        }
        return TRUE;
    }

    void poll() {
        if (answering_) {
            return;
        }
        HWND box = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &BoxAnswerer::find_box,
                            reinterpret_cast<LPARAM>(&box));
        if (box == nullptr) {
            return;
        }
        answering_ = true;
        SeenBox shown;
        shown.title = text_of(box);
        std::string text;
        ::EnumChildWindows(box, &BoxAnswerer::find_message, reinterpret_cast<LPARAM>(&text));
        const auto below = text.find("\r\n\r\n");
        shown.message = text.substr(0, below);
        shown.detail = below == std::string::npos ? "" : text.substr(below + 4);
        ::EnumChildWindows(box, &BoxAnswerer::find_icon, reinterpret_cast<LPARAM>(&shown.icon));
        shown.has_ok = ::GetDlgItem(box, IDOK) != nullptr;
        shown.has_cancel = ::GetDlgItem(box, IDCANCEL) != nullptr;
        shown.report = text_of(report_);
        ::GetWindowRect(box, &shown.place);
        shown.window = box;
        seen.push_back(shown);
        if (while_open) {
            while_open(shown);
        }
        const BoxAction action = script_.empty() ? BoxAction::Ok : script_.front();
        if (!script_.empty()) {
            script_.pop_front();
        }
        const HWND button = ::GetDlgItem(box, action == BoxAction::Ok ? IDOK : IDCANCEL);
        ::SendMessageW(button, BM_CLICK, 0, 0);
        answering_ = false;
    }

    std::deque<BoxAction> script_;
    HWND report_;
    bool answering_ = false;
    PollingTimer timer_{[this] { poll(); }}; // last: it stops before the rest goes
};

// The real window on scratch directories: "data" is the working directory (and so the data
// directory), "sys" stands in for the system directory.
struct WindowRig {
    WindowRig() {
        fs::create_directories(native(data));
        fs::create_directories(native(sys));
        PlatformLocations locations;
        locations.working_directory = data;
        locations.windows_directory = sys;
        platform = make_platform(locations);
        window = std::make_unique<MainWindow>(*platform, ::GetModuleHandleW(nullptr));
        ::ShowWindow(window->hwnd(), SW_SHOWNORMAL);
        ::UpdateWindow(window->hwnd());
    }

    HWND control(ControlId id) const { return window->control(id); }
    std::string report() const { return window->engine().surface().read_report(); }
    std::string pane() const { return text_of(control(win32ui::kText1)); }
    std::string light() const {
        std::string shown;
        for (const auto& [id, colour] : {std::pair{win32ui::kImage1, "red"},
                                         {win32ui::kImage2, "yellow"},
                                         {win32ui::kImage3, "green"}}) {
            if (::IsWindowVisible(control(id))) {
                shown += shown.empty() ? colour : std::string("+") + colour;
            }
        }
        return shown;
    }
    // The user comes back to the window, which reads the disk again.
    void come_back() const { ::SendMessageW(window->hwnd(), WM_ACTIVATE, WA_ACTIVE, 0); }
    void click(ControlId id) const { ::SendMessageW(control(id), BM_CLICK, 0, 0); }
    // The Dir1 row that shows a name (indented as the list indents it); -1 when none does.
    int dir1_row(const std::string& name) const {
        const std::vector<std::string> rows = rows_of(control(win32ui::kDir1));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].substr(rows[i].find_first_not_of(' ')) == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void double_click_dir1(const std::string& name) const {
        const HWND dir1 = control(win32ui::kDir1);
        const int row = dir1_row(name);
        ASSERT_GE(row, 0) << name;
        ::SendMessageW(dir1, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        ::SendMessageW(window->hwnd(), WM_COMMAND, MAKEWPARAM(win32ui::kDir1, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(dir1));
    }
    // A control's place in the client area, in pixels.
    RECT place(ControlId id) const {
        RECT r{};
        ::GetWindowRect(control(id), &r);
        ::MapWindowPoints(HWND_DESKTOP, window->hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    TempDir scratch;
    std::string data = scratch / "data";
    std::string sys = scratch / "sys";
    std::unique_ptr<Platform> platform;
    std::unique_ptr<MainWindow> window;
};

// A snapshot reader that does not yet take drive paths (C:\...) for directory paths stops
// every check on Windows at its Error box, before the window has anything to show; the
// reader's own tests cover that rule.
inline bool check_stopped_on_drive_paths(const BoxAnswerer& answerer) {
    for (const SeenBox& box : answerer.seen) {
        if (box.title == "Error" &&
            (box.message.find("is not an absolute directory path") != std::string::npos ||
             box.message.find("is not a directory path as a walk") != std::string::npos)) {
            return true;
        }
    }
    return false;
}

inline std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// A key pressed on a control, through the program's own handling of keys.
inline void press(const WindowRig& rig, HWND on, WPARAM key) {
    MSG message{on, WM_KEYDOWN, key, 0, 0, {}};
    if (!rig.window->handle_shortcut(message)) {
        ::IsDialogMessageW(rig.window->hwnd(), &message);
    }
}

} // namespace arborin::testing
