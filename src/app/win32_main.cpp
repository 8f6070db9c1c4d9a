// The program on Windows: creates the platform and the window, and runs the window's loop.
#include "platform/native_platform.h"
#include "platform/win32_launch.h"
#include "win32ui/main_window.h"
#include "win32ui/wide_text.h"

#include <exception>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    try {
        // The Start-menu shortcut names the user's data directory; started otherwise, the
        // working directory holds the data.
        const auto platform =
            arborin::make_platform(arborin::win32::launch_locations(::GetCommandLineW()));
        arborin::win32ui::MainWindow window(*platform, instance);
        window.quit_when_destroyed();
        ::ShowWindow(window.hwnd(), show);
        ::UpdateWindow(window.hwnd());
        return window.run_message_loop();
    } catch (const std::exception& failure) {
        ::MessageBoxW(nullptr, arborin::win32ui::to_wide(failure.what()).c_str(), L"Error",
                      MB_OK | MB_ICONERROR);
        return 1;
    }
}
