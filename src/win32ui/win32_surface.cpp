/*
 * Draws the shell's paced feedback onto the window's controls. Each frame of a command repaints
 * the window and then pumps its messages through pump_without_input. That pump filters user input
 * with dropped_while_busy, so the report can still be scrolled and everything else waits. The
 * report pane grows by appending at the end, and it keeps the user's scroll position and
 * selection. drop_waiting_input discards the input that is left over once a command ends.
 */
#include "win32ui/win32_surface.h"

#include "win32ui/wide_text.h"

#include <commctrl.h>

namespace arborin::win32ui {

namespace {

// The three ranges are keyboard messages, client-area mouse messages and non-client mouse
// messages.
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
    // The pane is at its end when it has no bar, or when the page reaches past nMax: with nMax 99
    // and nPage 20, nPos 80 is at the end (100 > 99), and nPos 79 is not.
    const bool at_end =
        !has_bar || scroll.nPage == 0 || scroll.nPos + static_cast<int>(scroll.nPage) > scroll.nMax;
    const auto first_visible = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    DWORD selection_start = 0;
    DWORD selection_end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selection_start),
                   reinterpret_cast<LPARAM>(&selection_end));
    // The caret goes to the end so that EM_REPLACESEL appends there. The user's selection is then
    // put back, so appending never moves what they selected.
    const auto length = ::GetWindowTextLengthW(edit);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(edit, EM_SETSEL, selection_start, static_cast<LPARAM>(selection_end));
    if (at_end) {
        ::SendMessageW(edit, WM_VSCROLL, SB_BOTTOM, 0);
    } else {
        // The append can shift the first visible line, so scrolling back by the difference keeps
        // the view the user scrolled to.
        const auto now_first = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
        ::SendMessageW(edit, EM_LINESCROLL, 0, static_cast<LPARAM>(first_visible - now_first));
    }
}

} // namespace

bool dropped_while_busy(MSG& message, HWND report) {
    if (!is_input(message.message)) {
        return false;
    }
    // The wheel is sent to the report, whichever window it came to, so it always scrolls the
    // report.
    if (message.message == WM_MOUSEWHEEL) {
        message.hwnd = report;
        return false;
    }
    // For non-client mouse messages, wParam holds the hit-test code. Only moves and left-button
    // messages on the report's vertical bar pass.
    const bool on_scroll_bar = message.hwnd == report && message.wParam == HTVSCROLL &&
                               message.message >= WM_NCMOUSEMOVE &&
                               message.message <= WM_NCLBUTTONDBLCLK;
    return !on_scroll_bar;
}

void pump_without_input(HWND report) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The pump removes WM_QUIT, so it posts it again and stops; the outer loop then finds it
        // after the command.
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
    // Each pass removes one key, client mouse or non-client mouse message. The loop ends when none
    // of the three kinds is waiting.
    while (::PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           ::PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
           ::PeekMessageW(&message, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
    }
}

Win32Surface::Win32Surface(const Controls& controls) : controls_(controls) {}

void Win32Surface::show_picture(std::size_t index, bool visible) {
    ::ShowWindow(controls_.lights[index], visible ? SW_SHOWNA : SW_HIDE);
}

bool Win32Surface::run_box(BoxKind kind, std::string_view message, std::string_view detail) {
    const UINT style = kind == BoxKind::Query ? MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1
                                              : MB_OK | MB_ICONERROR;
    std::wstring text = shown_wide(message);
    if (!detail.empty()) {
        text += L"\r\n\r\n" + shown_wide(shell::box_detail(detail));
    }
    // Modal to the window: it takes no input while the box is open, but repaints.
    const int answer = ::MessageBoxW(controls_.window, text.c_str(),
                                     kind == BoxKind::Query ? L"Query" : L"Error", style);
    // MB_OK also returns IDOK, so an Error box yields true; only Cancel on a Query yields false.
    return answer == IDOK;
}

void Win32Surface::end_command() {
    // The base class ends the command's feedback first; the window is then painted at once with
    // its final state.
    PacedSurface::end_command();
    paint_now();
}

void Win32Surface::show_whole_report(std::string_view report) {
    ::SetWindowTextW(controls_.report, shown_wide(report).c_str());
}

void Win32Surface::show_appended_report(std::string_view piece) {
    append_to_edit(controls_.report, shown_wide(piece));
}

void Win32Surface::show_bar(int value, int maximum) {
    // PBM_GETRANGE with FALSE returns the upper limit. The range and the position are set only
    // when they change, which spares the bar a redraw on frames where nothing moved.
    if (::SendMessageW(controls_.bar, PBM_GETRANGE, FALSE, 0) != maximum) {
        ::SendMessageW(controls_.bar, PBM_SETRANGE32, 0, maximum);
    }
    if (::SendMessageW(controls_.bar, PBM_GETPOS, 0, 0) != value) {
        ::SendMessageW(controls_.bar, PBM_SETPOS, static_cast<WPARAM>(value), 0);
    }
}

// Between frames nothing is painted or pumped; at a frame, pending paints are done before the
// waiting messages are handled.
void Win32Surface::present_window(bool at_frame) {
    if (at_frame) {
        ::RedrawWindow(controls_.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        pump_without_input(controls_.report);
    }
}

// Unlike present_window, this invalidates the whole window first, so every control repaints, not
// only the regions already marked invalid.
void Win32Surface::paint_now() {
    ::RedrawWindow(controls_.window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

} // namespace arborin::win32ui
