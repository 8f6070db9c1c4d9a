#include "win32ui/win32_surface.h"

#include "win32ui/wide_text.h"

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

Win32Surface::Win32Surface(const Controls& controls) : controls_(controls), pacer_(*this) {}

void Win32Surface::replace_report(std::string_view text) {
    pacer_.replace_report(text);
}

void Win32Surface::append_text(std::string_view text) {
    pacer_.append_report(text);
}

void Win32Surface::append_line(std::string_view piece) {
    pacer_.append_report_line(piece, kNl);
}

void Win32Surface::show_light(Light light) {
    const std::array<Light, 3> order{Light::Red, Light::Yellow, Light::Green};
    for (std::size_t i = 0; i < order.size(); ++i) {
        ::ShowWindow(controls_.lights[i], order[i] == light ? SW_SHOWNA : SW_HIDE);
    }
}

void Win32Surface::repaint() {
    pacer_.repaint();
}

void Win32Surface::set_progress_value(double value) {
    pacer_.set_progress_value(value);
}

void Win32Surface::set_progress_max(double max) {
    pacer_.set_progress_max(max);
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
    pacer_.follow_now();
    std::wstring text = to_wide(message);
    if (!detail.empty()) {
        text += L"\r\n\r\n" + to_wide(box_detail(detail));
    }
    // Modal to the window: it takes no input while the box is open, but repaints.
    const int answer = ::MessageBoxW(controls_.window, text.c_str(), title, style);
    pacer_.restart_frame_clock();
    return answer == IDOK;
}

void Win32Surface::begin_command() {
    pacer_.begin_command();
}

void Win32Surface::end_command() {
    pacer_.end_command();
    paint_now();
}

void Win32Surface::show_whole_report(std::string_view report) {
    ::SetWindowTextW(controls_.report, to_wide(report).c_str());
}

void Win32Surface::show_appended_report(std::string_view piece) {
    append_to_edit(controls_.report, to_wide(piece));
}

void Win32Surface::show_bar(int value, int maximum) {
    if (::SendMessageW(controls_.bar, PBM_GETRANGE, FALSE, 0) != maximum) {
        ::SendMessageW(controls_.bar, PBM_SETRANGE32, 0, maximum);
    }
    if (::SendMessageW(controls_.bar, PBM_GETPOS, 0, 0) != value) {
        ::SendMessageW(controls_.bar, PBM_SETPOS, static_cast<WPARAM>(value), 0);
    }
}

void Win32Surface::present(bool at_frame) {
    if (on_present) {
        on_present();
    }
    if (at_frame) {
        ::RedrawWindow(controls_.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        pump_without_input(controls_.report);
    }
}

void Win32Surface::paint_now() {
    ::RedrawWindow(controls_.window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

} // namespace arborin::win32ui
