#include "win32ui/win32_surface.h"

#include "win32ui/wide_text.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>

namespace arborin::win32ui {

namespace {

bool is_input(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Appends to an edit control at its end. The pane follows the newest line unless the user
// has scrolled up to read; then it stays where it is.
void append_to_edit(HWND edit, const std::wstring& text) {
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_ALL;
    const bool has_bar = ::GetScrollInfo(edit, SB_VERT, &scroll) != FALSE;
    const bool at_end =
        !has_bar || scroll.nPage == 0 || scroll.nPos + static_cast<int>(scroll.nPage) > scroll.nMax;
    const auto first_visible = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    DWORD selection_start = 0;
    DWORD selection_end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selection_start),
                   reinterpret_cast<LPARAM>(&selection_end));
    const auto length = ::GetWindowTextLengthW(edit);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(edit, EM_SETSEL, selection_start, static_cast<LPARAM>(selection_end));
    if (at_end) {
        ::SendMessageW(edit, WM_VSCROLL, SB_BOTTOM, 0);
    } else {
        const auto now_first = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
        ::SendMessageW(edit, EM_LINESCROLL, 0, static_cast<LPARAM>(first_visible - now_first));
    }
}

} // namespace

bool dropped_while_busy(MSG& message, HWND report) {
    if (!is_input(message.message)) {
        return false;
    }
    if (message.message == WM_MOUSEWHEEL) {
        message.hwnd = report;
        return false;
    }
    const bool on_scroll_bar = message.hwnd == report && message.wParam == HTVSCROLL &&
                               message.message >= WM_NCMOUSEMOVE &&
                               message.message <= WM_NCLBUTTONDBLCLK;
    return !on_scroll_bar;
}

void pump_without_input(HWND report) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Not ours to take: the main loop ends when the command has.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (dropped_while_busy(message, report)) {
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void drop_waiting_input() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           ::PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
           ::PeekMessageW(&message, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
    }
}

std::string box_detail(std::string_view detail) {
    std::string shown;
    std::size_t lines = 0;
    std::size_t at = 0;
    while (at < detail.size()) {
        std::size_t end = detail.find('\n', at);
        end = end == std::string_view::npos ? detail.size() : end + 1;
        if (lines < kBoxDetailLines) {
            shown.append(detail.substr(at, end - at));
        }
        ++lines;
        at = end;
    }
    if (lines > kBoxDetailLines) {
        if (!shown.empty() && shown.back() != '\n') {
            shown.push_back('\n');
        }
        shown += "... " + std::to_string(lines - kBoxDetailLines) + " more lines";
    }
    return shown;
}

Win32Surface::Win32Surface(const Controls& controls) : controls_(controls) {}

void Win32Surface::replace_report(std::string_view text) {
    report_.assign(text);
    shown_up_to_ = 0;
    replaced_ = true;
    follow_if_frame_due();
}

void Win32Surface::append_text(std::string_view text) {
    report_.append(text);
    show_appended();
}

void Win32Surface::append_line(std::string_view piece) {
    report_.append(piece);
    report_.append(kNl);
    show_appended();
}

void Win32Surface::show_appended() {
    if (!throttled_) {
        flush();
    } else {
        follow_if_frame_due();
    }
}

void Win32Surface::flush(bool final) {
    std::size_t up_to = report_.size();
    if (!final && up_to > shown_up_to_ && report_[up_to - 1] == '\r') {
        --up_to;
    }
    if (replaced_) {
        ::SetWindowTextW(controls_.report,
                         to_wide(std::string_view(report_).substr(0, up_to)).c_str());
        replaced_ = false;
    } else if (up_to > shown_up_to_) {
        append_to_edit(controls_.report, to_wide(std::string_view(report_).substr(
                                             shown_up_to_, up_to - shown_up_to_)));
    }
    shown_up_to_ = up_to;
}

void Win32Surface::show_light(Light light) {
    const std::array<Light, 3> order{Light::Red, Light::Yellow, Light::Green};
    for (std::size_t i = 0; i < order.size(); ++i) {
        ::ShowWindow(controls_.lights[i], order[i] == light ? SW_SHOWNA : SW_HIDE);
    }
}

void Win32Surface::repaint() {
    if (!throttled_) {
        follow_now();
        ::RedrawWindow(controls_.window, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return;
    }
    follow_if_frame_due();
}

void Win32Surface::set_progress_value(double value) {
    value_ = value;
    show_bar_change();
}

void Win32Surface::set_progress_max(double max) {
    max_ = max;
    show_bar_change();
}

// Between commands the bar follows at once; during one, at the next frame.
void Win32Surface::show_bar_change() {
    if (!throttled_) {
        sync_bar();
    } else {
        follow_if_frame_due();
    }
}

void Win32Surface::sync_bar() {
    const int maximum = std::max(1, static_cast<int>(std::lround(max_)));
    const int value = std::clamp(static_cast<int>(std::lround(value_)), 0, maximum);
    if (::SendMessageW(controls_.bar, PBM_GETRANGE, FALSE, 0) != maximum) {
        ::SendMessageW(controls_.bar, PBM_SETRANGE32, 0, maximum);
    }
    if (::SendMessageW(controls_.bar, PBM_GETPOS, 0, 0) != value) {
        ::SendMessageW(controls_.bar, PBM_SETPOS, static_cast<WPARAM>(value), 0);
    }
}

Answer Win32Surface::query(std::string_view message, std::string_view detail) {
    const bool ok =
        run_box(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1, L"Query", message, detail);
    return ok ? Answer::Ok : Answer::Cancel;
}

void Win32Surface::error_box(std::string_view message, std::string_view detail) {
    run_box(MB_OK | MB_ICONERROR, L"Error", message, detail);
}

bool Win32Surface::run_box(UINT style, const wchar_t* title, std::string_view message,
                           std::string_view detail) {
    // The box stands over the state the engine has reached, not that of the last frame.
    follow_now();
    std::wstring text = to_wide(message);
    if (!detail.empty()) {
        text += L"\r\n\r\n" + to_wide(box_detail(detail));
    }
    // Modal to the window: it takes no input while the box is open, but repaints.
    const int answer = ::MessageBoxW(controls_.window, text.c_str(), title, style);
    last_frame_ = std::chrono::steady_clock::now();
    return answer == IDOK;
}

void Win32Surface::begin_command() {
    throttled_ = true;
    last_frame_ = std::chrono::steady_clock::now();
    next_report_flush_ = last_frame_;
}

void Win32Surface::end_command() {
    throttled_ = false;
    follow_now();
    ::RedrawWindow(controls_.window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32Surface::follow_now() {
    flush();
    sync_bar();
    if (on_present) {
        on_present();
    }
}

void Win32Surface::follow_if_frame_due() {
    if (!throttled_) {
        follow_now();
    } else if (std::chrono::steady_clock::now() - last_frame_ >= kFrame) {
        present_frame();
    }
}

void Win32Surface::present_frame() {
    const auto now = std::chrono::steady_clock::now();
    if (now >= next_report_flush_) {
        // The text box takes time in proportion to its whole text for each piece appended:
        // a long report is shown less often, so that showing it never costs more than a
        // fifth of the command's time.
        flush(false);
        const auto took = std::chrono::steady_clock::now() - now;
        next_report_flush_ = now + std::max<std::chrono::steady_clock::duration>(kFrame, 4 * took);
    }
    sync_bar();
    if (on_present) {
        on_present();
    }
    ::RedrawWindow(controls_.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump_without_input(controls_.report);
    last_frame_ = std::chrono::steady_clock::now();
}

} // namespace arborin::win32ui
