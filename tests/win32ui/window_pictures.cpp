/*
 * Saves screenshots of test windows as 24-bit BMP files in the folder named by
 * ARBORIN_POINT_PICTURES. Without that folder every call returns at once. A picture is taken in
 * four steps: the windows are repainted, there is a short wait for the display, the chosen screen
 * part is copied through GDI into a memory bitmap, and its pixels are read out behind a file and
 * an info header. save_picture frames the windows themselves, clipped to the virtual screen.
 * save_screen_picture takes the whole monitor of the first window.
 */
#include "win32ui/window_pictures.h"

#include "support/temp_tree.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace arborin::testing {

namespace {

// Room around the windows, so that a box's frame does not touch the picture's edge.
constexpr int kMargin = 16;

// Reads the variable as wide text. If it is unset or empty, the result is nullopt, and nothing is
// taken.
std::optional<fs::path> picture_folder() {
    const wchar_t* folder = ::_wgetenv(L"ARBORIN_POINT_PICTURES");
    if (folder == nullptr || *folder == L'\0') {
        return std::nullopt;
    }
    return fs::path(folder);
}

// Lets every window paint what is due and the display take it before the screen is read.
void let_windows_paint(std::initializer_list<HWND> windows) {
    // RDW_UPDATENOW paints at once rather than queueing the paint, and RDW_ALLCHILDREN reaches the
    // controls inside each window.
    for (const HWND window : windows) {
        ::RedrawWindow(window, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    ::GdiFlush();
    // Waiting for messages hands the painted windows to the display; nothing is dispatched.
    const DWORD until = ::GetTickCount() + 300;
    // Waits about 300 ms in slices of at most 50 ms.
    while (::GetTickCount() < until) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        // PM_NOREMOVE leaves each message in the queue for the test's own loop.
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
}

// A 24-bit bottom-up BMP of a part of the screen.
std::vector<char> screen_bitmap(const RECT& part) {
    const int width = part.right - part.left;
    const int height = part.bottom - part.top;
    // Each BMP row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, stored as 16.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height makes the rows bottom-up, as the BMP file stores them.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(stride * height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    // A 24-bit bitmap has no palette, so the pixels follow the two headers directly.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;

    std::vector<char> bytes(file.bfSize);
    std::copy_n(reinterpret_cast<const char*>(&file), sizeof file, bytes.begin());
    std::copy_n(reinterpret_cast<const char*>(&info), sizeof info, bytes.begin() + sizeof file);
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    // The old object is put back before GetDIBits, because the bitmap must not be selected into a
    // device context while it is read.
    const HGDIOBJ was = ::SelectObject(memory, bitmap);
    const bool copied =
        ::BitBlt(memory, 0, 0, width, height, screen, part.left, part.top, SRCCOPY) != FALSE;
    ::SelectObject(memory, was);
    // GetDIBits may write into this header, so it gets its own copy rather than the one already in
    // the file bytes.
    BITMAPINFO asked{};
    asked.bmiHeader = info;
    const int rows = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height),
                                 bytes.data() + file.bfOffBits, &asked, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // An empty result tells save_part to skip writing, after the failure has been recorded.
    if (!copied || rows != height) {
        ADD_FAILURE() << "the screen could not be read";
        return {};
    }
    return bytes;
}

void save_part(std::string_view name, const RECT& part) {
    const std::optional<fs::path> folder = picture_folder();
    if (!folder) {
        return;
    }
    const std::vector<char> bytes = screen_bitmap(part);
    if (bytes.empty()) {
        return;
    }
    std::error_code made;
    fs::create_directories(*folder, made);
    // ASSERT here returns from save_part only, so a missing folder stops this picture alone.
    ASSERT_FALSE(made) << utf8(*folder) << ": " << made.message();
    const fs::path file = *folder / native(std::string(name) + ".bmp");
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failure while flushing also fails the test.
    EXPECT_TRUE(out) << "the picture " << utf8(file) << " could not be written";
}

} // namespace

bool pictures_wanted() {
    return picture_folder().has_value();
}

// Does nothing without a folder, before any waiting or painting.
void save_picture(std::string_view name, std::initializer_list<HWND> windows) {
    if (!picture_folder()) {
        return;
    }
    let_windows_paint(windows);
    RECT part{};
    // part starts empty, and UnionRect ignores an empty rectangle, so the screen's origin is not
    // pulled into the union.
    for (const HWND window : windows) {
        RECT place{};
        ::GetWindowRect(window, &place);
        ::UnionRect(&part, &part, &place);
    }
    ::InflateRect(&part, kMargin, kMargin);
    // The virtual screen spans every monitor and may start at negative coordinates, so its
    // rectangle is offset to its real origin before the frame is clipped to it.
    RECT screen{0, 0, ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    ::OffsetRect(&screen, ::GetSystemMetrics(SM_XVIRTUALSCREEN),
                 ::GetSystemMetrics(SM_YVIRTUALSCREEN));
    ::IntersectRect(&part, &part, &screen);
    save_part(name, part);
}

void save_screen_picture(std::string_view name, std::initializer_list<HWND> windows) {
    // The monitor comes from the first window, so with no windows there is nothing to choose.
    if (!picture_folder() || windows.size() == 0) {
        return;
    }
    let_windows_paint(windows);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(*windows.begin(), MONITOR_DEFAULTTONEAREST), &monitor);
    save_part(name, monitor.rcMonitor);
}

} // namespace arborin::testing
