#include "view/light_drawing.h"
#include "win32ui/pictures.h"
#include "win32ui/wide_text.h"
#include "win32ui/win32_surface.h"

#include <gtest/gtest.h>
#include <string>

namespace arborin::testing {
namespace {

using win32ui::to_utf8;
using win32ui::to_wide;

struct TextCase {
    std::string utf8;
    std::wstring shown;
};

TEST(Win32Text, ValidUtf8ConvertsExactlyAndAnyOtherByteShowsAsAnEscape) {
    const std::vector<TextCase> cases{
        {"plain C:\\DATA\\a.txt\r\n", L"plain C:\\DATA\\a.txt\r\n"},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE6\x97\xA5\xE6\x9C\xAC",
         L"\u05E9\u05DC\u05D5\u05DD \u65E5\u672C"},
        {"emoji \xF0\x9F\x8C\xB3", L"emoji \xD83C\xDF33"},
        {"caf\xE9", L"caf\\xE9"},             // a Latin-1 byte
        {"\xC0\xAF", L"\\xC0\\xAF"},          // an overlong slash
        {"\xED\xA0\x80", L"\\xED\\xA0\\x80"}, // an encoded surrogate
        {"cut \xE6\x97", L"cut \\xE6\\x97"},  // a sequence cut short
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(to_wide(c.utf8), c.shown) << c.utf8;
    }
}

// Names and reports show by the rule for Windows names, in the report, the lists and the
// boxes alike: control bytes escaped, a backslash never doubled (it separates names).
TEST(Win32Text, NamesShowByTheWindowsRule) {
    const std::vector<TextCase> cases{
        {"a\x01"
         "b",
         L"a\\x01b"},
        {"del\x7F", L"del\\x7F"},
        {"lone\\x", L"lone\\x"},
        {"caf\xE9", L"caf\\xE9"},
        {"C:\\DATA\\x.txt Deleted", L"C:\\DATA\\x.txt Deleted"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(win32ui::shown_wide(c.utf8), c.shown) << c.utf8;
    }
}

TEST(Win32Text, TextFromAControlBecomesUtf8) {
    EXPECT_EQ(to_utf8(L"\u05E9\u05DC\u05D5\u05DD \xD83C\xDF33 a.txt"),
              "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x8C\xB3 a.txt");
    // A lone surrogate is no text: it shows as the replacement character.
    EXPECT_EQ(to_utf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"), "a\xEF\xBF\xBD"
                                                                    "b");
}

TEST(Win32Pictures, EachLightHasItsOwnLampLitAndTheOthersDark) {
    const std::array<Light, 3> lights{Light::Red, Light::Yellow, Light::Green};
    for (std::size_t lit = 0; lit < lights.size(); ++lit) {
        const win32ui::PixelGrid grid = win32ui::traffic_light(lights[lit]);
        for (std::size_t lamp = 0; lamp < view::kLamps.size(); ++lamp) {
            const view::Lamp& drawn = view::kLamps[lamp];
            // Left of the centre: the lit green lamp's dots lie right of it.
            const auto at = static_cast<std::size_t>((drawn.top + 4) * win32ui::kPictureGrid + 13);
            const auto expected = lamp == lit ? drawn.bright : drawn.dark;
            EXPECT_EQ(grid[at], static_cast<std::uint8_t>(expected))
                << "light " << lit << ", lamp " << lamp;
        }
        // Outside the housing the picture is clear; its corners too.
        EXPECT_EQ(grid[0], win32ui::kClear);
        EXPECT_EQ(grid[8], win32ui::kClear);
    }
    const win32ui::PixelGrid green = win32ui::traffic_light(Light::Green);
    for (const view::Pixel dot : view::kGreenLampDots) {
        EXPECT_EQ(green[static_cast<std::size_t>(dot.y * win32ui::kPictureGrid + dot.x)],
                  static_cast<std::uint8_t>(view::PaletteIndex::Yellow));
    }
}

TEST(Win32BusyInput, OnlyScrollingTheReportGetsThroughWhileACommandRuns) {
    // Stand-ins for the window's controls: only their handles are compared.
    const auto report = reinterpret_cast<HWND>(0x100);
    const auto dir1 = reinterpret_cast<HWND>(0x200);
    struct Case {
        const char* what;
        MSG message;
        bool dropped;
    };
    const std::vector<Case> cases{
        {"a key in Dir1", {dir1, WM_KEYDOWN, VK_RETURN, 0, 0, {}}, true},
        {"a typed character", {dir1, WM_CHAR, L'a', 0, 0, {}}, true},
        {"a click on a button", {dir1, WM_LBUTTONDOWN, 0, 0, 0, {}}, true},
        {"a double-click in Dir1", {dir1, WM_LBUTTONDBLCLK, 0, 0, 0, {}}, true},
        {"a click on the close box", {dir1, WM_NCLBUTTONDOWN, HTCLOSE, 0, 0, {}}, true},
        {"a key in the report", {report, WM_KEYDOWN, VK_NEXT, 0, 0, {}}, true},
        {"the report's scroll bar", {report, WM_NCLBUTTONDOWN, HTVSCROLL, 0, 0, {}}, false},
        {"the mouse wheel", {dir1, WM_MOUSEWHEEL, 0, 0, 0, {}}, false},
        {"a repaint", {dir1, WM_PAINT, 0, 0, 0, {}}, false},
        {"a timer", {dir1, WM_TIMER, 1, 0, 0, {}}, false},
    };
    for (Case c : cases) {
        EXPECT_EQ(win32ui::dropped_while_busy(c.message, report), c.dropped) << c.what;
    }
    MSG wheel{dir1, WM_MOUSEWHEEL, 0, 0, 0, {}};
    win32ui::dropped_while_busy(wheel, report);
    EXPECT_EQ(wheel.hwnd, report) << "the wheel scrolls the report, wherever the focus is";
}

} // namespace
} // namespace arborin::testing
