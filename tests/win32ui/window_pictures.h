#pragma once

// Pictures of the real window for a person to check by eye. They are taken only when
// ARBORIN_POINT_PICTURES names a folder, and only a display that draws shows anything in them:
// tests/win32ui/take_screenshots.sh runs the tests that take them on a virtual screen.

#include "platform/windows_headers.h"

#include <initializer_list>
#include <string_view>

namespace arborin::testing {

// Whether pictures are asked for: some take time to set up, such as a tooltip shown.
bool pictures_wanted();

// Saves, as NAME.bmp in the pictures' folder, the part of the screen that holds the given
// windows with a margin around them; a failure to save fails the test. Nothing happens when
// no pictures are asked for.
void save_picture(std::string_view name, std::initializer_list<HWND> windows);

// The same, of the whole screen the first window is on, its work area and all.
void save_screen_picture(std::string_view name, std::initializer_list<HWND> windows);

} // namespace arborin::testing
