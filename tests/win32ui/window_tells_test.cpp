// What the window tells is true, readable and in reach: every error in the report, boxes on
// the screen, the report black on grey, the lights' tooltips and the keys. Each test saves
// pictures of what it checks when ARBORIN_POINT_PICTURES names a folder.
#include "core/engine.h"
#include "shell/lights.h"
#include "support/deep_tree.h"
#include "view/help_text.h"
#include "view/report_colours.h"
#include "win32ui/window_pictures.h"
#include "win32ui/window_rig.h"

#include <algorithm>
#include <array>
#include <commctrl.h>
#include <cwchar>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

constexpr COLORREF colour_ref(view::Rgb rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

// The tree "data\tree" opened and stored: the light is green.
std::string open_and_store_tree(WindowRig& rig, std::initializer_list<std::string_view> entries) {
    const std::string tree = rig.data + "\\tree";
    make_tree(native(tree), entries);
    rig.come_back();
    rig.double_click_dir1("tree");
    BoxAnswerer storing({BoxAction::Ok}, rig.control(win32ui::kText1));
    rig.click(win32ui::kCommand1);
    EXPECT_EQ(rig.light(), "green") << rig.report();
    return tree;
}

// A text's lines, without the empty one after its last line break.
std::vector<std::string> lines_of(const std::string& text, std::string_view line_break) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(line_break, at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + line_break.size();
    }
    return lines;
}

// What the window's message loop does with Alt and a letter.
void press_alt(const WindowRig& rig, wchar_t letter) {
    MSG message{::GetFocus(), WM_SYSCHAR, letter, LPARAM{1} << 29, 0, {}};
    if (!rig.window->handle_shortcut(message)) {
        ::IsDialogMessageW(rig.window->hwnd(), &message);
    }
}

// A control's client area as the control itself draws it, pixel by pixel (0x00RRGGBB).
struct Drawn {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    int count(COLORREF colour, const RECT& part) const {
        const std::uint32_t wanted =
            (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        int found = 0;
        for (int y = std::max(0L, part.top); y < std::min<LONG>(height, part.bottom); ++y) {
            for (int x = std::max(0L, part.left); x < std::min<LONG>(width, part.right); ++x) {
                found += at(x, y) == wanted ? 1 : 0;
            }
        }
        return found;
    }
};

Drawn draw_client(HWND control) {
    RECT client{};
    ::GetClientRect(control, &client);
    Drawn drawn{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = drawn.width;
    info.bmiHeader.biHeight = -drawn.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC screen = ::GetDC(nullptr);
    const HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HGDIOBJ was = ::SelectObject(memory, bitmap);
    EXPECT_TRUE(::PrintWindow(control, memory, PW_CLIENTONLY));
    ::GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    drawn.pixels.assign(first, first + static_cast<std::ptrdiff_t>(drawn.width) * drawn.height);
    ::SelectObject(memory, was);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
    return drawn;
}

// Errors: each one reaches the report with its box's text and cause, and the light tells how
// the command ended. Cancelling a deletion is the Win32Window test of storing and checking.
TEST(Win32WindowTells, EveryErrorReachesTheReportWithItsCause) {
    struct Case {
        const char* name;
        std::function<void(const std::string& tree, const std::string& archive)> spoil;
        ControlId command;
        const char* light;
        bool nothing_stored;
    };
    const std::vector<Case> cases{
        {"store-archive-is-a-directory",
         [](const std::string&, const std::string& archive) {
             fs::remove(native(archive));
             fs::create_directory(native(archive));
         },
         win32ui::kCommand1, "yellow", true},
        {"store-walk-fails",
         [](const std::string& tree, const std::string&) { add_too_deep_directory(tree); },
         win32ui::kCommand1, "yellow", true},
        {"check-archive-holds-garbage",
         [](const std::string&, const std::string& archive) {
             write_file(native(archive), "no archive at all\r\n");
         },
         win32ui::kCommand4, "red", false},
        {"check-walk-fails",
         [](const std::string& tree, const std::string&) { add_too_deep_directory(tree); },
         win32ui::kCommand4, "red", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        const std::string tree = open_and_store_tree(rig, {"a.txt"});
        const std::string archive = rig.window->engine().state.archive_name;
        c.spoil(tree, archive);
        BoxAnswerer answerer({BoxAction::Ok, BoxAction::Ok}, rig.control(win32ui::kText1));
        std::string light_with_the_box;
        answerer.while_open = [&rig, &c, &light_with_the_box](const SeenBox& box) {
            if (box.title == "Error") {
                light_with_the_box = rig.light();
                save_picture(std::string("1-error-") + c.name, {rig.window->hwnd(), box.window});
            }
        };

        rig.click(c.command);

        ASSERT_FALSE(answerer.seen.empty());
        const SeenBox& error = answerer.seen.back();
        EXPECT_EQ(error.title, "Error");
        EXPECT_TRUE(error.has_ok && !error.has_cancel);
        EXPECT_FALSE(error.detail.empty()) << "the box tells its cause";
        std::vector<std::string> lines = lines_of(rig.report(), "\r\n");
        ASSERT_GE(lines.size(), c.nothing_stored ? 2u : 1u) << rig.report();
        if (c.nothing_stored) {
            EXPECT_EQ(lines.back(),
                      "Nothing was stored : the archive " + archive + " is as it was .");
            lines.pop_back();
        }
        // The message, and below it the cause line by line, as the box shows them.
        std::vector<std::string> told = lines_of(error.detail, "\n");
        told.insert(told.begin(), error.message);
        ASSERT_GE(lines.size(), told.size()) << rig.report();
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(told.size()),
                                           lines.end()),
                  told)
            << rig.report();
        EXPECT_EQ(rig.pane(), rig.report());
        // The light does not contradict the box while it is open, nor the report after it.
        EXPECT_EQ(light_with_the_box, c.light);
        EXPECT_EQ(rig.light(), c.light);
        save_picture(std::string("1-after-") + c.name, {rig.window->hwnd()});
    }
}

struct ScreenPlace {
    RECT box{};
    RECT ok{};
    RECT cancel{};
    RECT work_area{};         // as the system has it
    RECT monitor_work_area{}; // of the monitor the box is on
};

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

ScreenPlace screen_place(HWND box) {
    ScreenPlace place;
    ::GetWindowRect(box, &place.box);
    ::GetWindowRect(::GetDlgItem(box, IDOK), &place.ok);
    ::GetWindowRect(::GetDlgItem(box, IDCANCEL), &place.cancel);
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &place.work_area, 0);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
    place.monitor_work_area = monitor.rcWork;
    return place;
}

// Boxes: the deletion prompt for thirteen paths of some 470 characters stays on the screen with
// OK and Cancel in reach, and the store's question names the directory and the archive.
TEST(Win32WindowTells, BoxesStayOnTheScreenAndNameWhatTheyActOn) {
    WindowRig rig;
    const std::string tree = rig.data + "\\tree";
    make_tree(native(tree), {"keep.txt"});
    // Each directory is made on its own: together their names run past what one call of the
    // system takes without a long-path prefix.
    const std::string deep = tree + "\\" + std::string(212, 'd') + "\\" + std::string(212, 'e');
    ASSERT_FALSE(rig.platform->create_directory(tree + "\\" + std::string(212, 'd')));
    ASSERT_FALSE(rig.platform->create_directory(deep));
    rig.come_back();
    rig.double_click_dir1("tree");
    const std::string archive = rig.window->engine().state.archive_name;
    {
        BoxAnswerer storing({BoxAction::Ok, BoxAction::Ok}, rig.control(win32ui::kText1));
        storing.while_open = [&rig, &storing](const SeenBox& box) {
            const bool replacing = storing.seen.size() == 2;
            save_picture(replacing ? "2-replace-archive-question" : "2-create-archive-question",
                         {rig.window->hwnd(), box.window});
        };
        rig.click(win32ui::kCommand1);
        rig.click(win32ui::kCommand1);
        EXPECT_EQ(storing.lines(), (std::vector<std::string>{"Query: O.K to CREATE archive",
                                                             "Query: O.K to REPLACE archive"}));
        for (const SeenBox& box : storing.seen) {
            EXPECT_EQ(box.detail, "Directory " + tree + "\nArchive " + archive) << box.message;
        }
    }

    for (int i = 0; i < 13; ++i) {
        const std::string file = deep + "\\" + std::string(40, 'f') + std::to_string(100 + i);
        const auto written = rig.platform->replace_file(file, Durability::Scratch);
        written->write("x");
        ASSERT_FALSE(written->commit()) << file;
    }
    ASSERT_GE(deep.size() - tree.size() + 44, 470u);

    ScreenPlace place;
    BoxAnswerer prompt({BoxAction::Cancel}, rig.control(win32ui::kText1));
    prompt.while_open = [&rig, &place](const SeenBox& box) {
        place = screen_place(box.window);
        save_screen_picture("2-deletion-prompt-13-long-paths", {rig.window->hwnd(), box.window});
    };
    rig.click(win32ui::kCommand4);

    ASSERT_EQ(prompt.lines(), std::vector<std::string>{"Query: O.K to delete redundant files"})
        << rig.report();
    const std::vector<std::string> detail = lines_of(prompt.seen[0].detail, "\n");
    EXPECT_TRUE(detail.at(0).starts_with("13 redundant files in " + tree)) << detail.at(0);
    for (const std::string& line : detail) {
        EXPECT_LE(line.size(), 120u) << line;
    }
    for (const RECT& part : {place.box, place.ok, place.cancel}) {
        EXPECT_TRUE(inside(part, place.work_area))
            << rect_text(part) << " leaves the work area " << rect_text(place.work_area);
        EXPECT_TRUE(inside(part, place.monitor_work_area))
            << rect_text(part) << " leaves the monitor's " << rect_text(place.monitor_work_area);
    }
    EXPECT_TRUE(inside(place.ok, place.box) && inside(place.cancel, place.box));
}

// The report: black text on its grey, drawn so, and Help or F1 show the manual from its first
// line after a report longer than the pane.
TEST(Win32WindowTells, TheReportIsBlackOnGreyAndHelpShowsTheManualFromItsTop) {
    WindowRig rig;
    const HWND report = rig.control(win32ui::kText1);
    const COLORREF grey = colour_ref(view::kReportBackground);
    const COLORREF black = colour_ref(view::kReportText);
    ASSERT_EQ(black, RGB(0, 0, 0));
    // A read-only text box asks for the colours of a static control; an editable one for its own.
    for (const UINT asking : {WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT}) {
        const HDC dc = ::CreateCompatibleDC(nullptr);
        const auto brush = reinterpret_cast<HBRUSH>(
            ::SendMessageW(rig.window->hwnd(), asking, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(report)));
        LOGBRUSH painted{};
        ASSERT_EQ(::GetObjectW(brush, sizeof painted, &painted), static_cast<int>(sizeof painted));
        EXPECT_EQ(painted.lbColor, grey) << asking;
        EXPECT_EQ(::GetTextColor(dc), black) << asking;
        EXPECT_EQ(::GetBkColor(dc), grey) << asking;
        ::DeleteDC(dc);
    }
    // As the pane draws itself: grey all over, its letters black.
    const Drawn drawn = draw_client(report);
    const RECT all{0, 0, drawn.width, drawn.height};
    EXPECT_GT(drawn.count(grey, all), drawn.width * drawn.height / 2);
    EXPECT_GT(drawn.count(black, all), 100);

    const std::string tree = open_and_store_tree(rig, {"a.txt"});
    const auto long_report = [&rig, &tree, report] {
        for (int i = 0; i < 60; ++i) {
            write_file(native(tree + "\\new" + std::to_string(i) + ".txt"), "x");
        }
        BoxAnswerer prompt({BoxAction::Cancel}, report);
        rig.click(win32ui::kCommand4);
        EXPECT_EQ(prompt.lines(), std::vector<std::string>{"Query: O.K to delete redundant files"});
        EXPECT_GT(::SendMessageW(report, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "scrolled to its end";
    };
    long_report();
    save_picture("3-long-report-black-on-grey", {rig.window->hwnd()});
    const std::vector<std::pair<const char*, std::function<void()>>> asking_for_help{
        {"Help", [&rig] { rig.click(win32ui::kCommand5); }},
        {"F1", [&rig] { press(rig, rig.control(win32ui::kFile1), VK_F1); }},
    };
    for (const auto& [how, ask] : asking_for_help) {
        SCOPED_TRACE(how);
        long_report();
        ask();
        EXPECT_EQ(rig.pane(), view::kHelpText);
        EXPECT_EQ(::SendMessageW(report, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        save_picture(std::string("3-manual-from-its-top-after-") + how, {rig.window->hwnd()});
    }
}

// The text the window hands the tooltip of a light, as the tooltip asks for it.
std::string tooltip_of(HWND window, HWND tool) {
    HWND tooltips = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) -> BOOL {
            wchar_t name[32]{};
            ::GetClassNameW(candidate, name, 32);
            if (std::wstring_view(name) == TOOLTIPS_CLASSW) {
                *reinterpret_cast<HWND*>(found) = candidate;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tooltips));
    if (tooltips == nullptr || ::GetWindow(tooltips, GW_OWNER) != window) {
        ADD_FAILURE() << "the window has no tooltips";
        return {};
    }
    std::wstring text(1024, L'\0');
    TOOLINFOW asked{};
    asked.cbSize = sizeof asked;
    asked.hwnd = window;
    asked.uId = reinterpret_cast<UINT_PTR>(tool);
    asked.lpszText = text.data();
    ::SendMessageW(tooltips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&asked));
    text.resize(std::wcslen(text.c_str()));
    return to_utf8(text);
}

// Shows the tooltip of a control as the pointer resting on it does, for a picture.
HWND show_tooltip(HWND control) {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    ::PostMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    HWND shown = nullptr;
    const DWORD until = ::GetTickCount() + 3000;
    while (shown == nullptr && ::GetTickCount() < until) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&message);
        }
        const HWND tooltips = ::FindWindowW(TOOLTIPS_CLASSW, nullptr);
        if (tooltips != nullptr && ::IsWindowVisible(tooltips)) {
            shown = tooltips;
        }
        ::Sleep(20);
    }
    return shown;
}

// The lights' tooltips and the keys: the tooltip of the light shown says what it means, Alt and
// a button's underlined letter press the button, and Dir1's highlighted row stays in sight and
// marked while another control has the focus.
TEST(Win32WindowTells, TooltipsKeysAndTheHighlightTellTheTruth) {
    WindowRig rig;
    const HWND window = rig.window->hwnd();
    const std::map<std::string, std::pair<ControlId, Light>> lights{
        {"red", {win32ui::kImage1, Light::Red}},
        {"yellow", {win32ui::kImage2, Light::Yellow}},
        {"green", {win32ui::kImage3, Light::Green}},
    };
    ASSERT_EQ(rig.light(), "yellow");
    EXPECT_EQ(tooltip_of(window, rig.control(win32ui::kImage2)),
              "Yellow: no command has run yet; open a directory and store or check its tree");
    if (const HWND tip =
            pictures_wanted() ? show_tooltip(rig.control(win32ui::kImage2)) : nullptr) {
        save_picture("4-light-tooltip-at-start", {window, tip});
    }

    const std::string tree = open_and_store_tree(rig, {"a.txt"});
    {
        // Dir1's rows fit: it stands at its left edge, the root's name at the start of its row.
        const Drawn rows = draw_client(rig.control(win32ui::kDir1));
        RECT first{};
        ::SendMessageW(rig.control(win32ui::kDir1), LB_GETITEMRECT, 0,
                       reinterpret_cast<LPARAM>(&first));
        first.right = first.left + 8;
        EXPECT_GT(rows.count(::GetSysColor(COLOR_WINDOWTEXT), first), 0);
    }
    // Every box from here on is answered OK: the commands the keys start run to their end.
    BoxAnswerer answerer({}, rig.control(win32ui::kText1));
    const std::vector<std::pair<const char*, std::function<void()>>> checks{
        {"green", [] {}},
        {"red", [&tree] { fs::remove(native(tree + "\\a.txt")); }},
    };
    for (const auto& [expected, change] : checks) {
        SCOPED_TRACE(expected);
        change();
        rig.click(win32ui::kCommand4);
        ASSERT_EQ(rig.light(), expected) << rig.report();
        const auto& [id, light] = lights.at(expected);
        EXPECT_EQ(tooltip_of(window, rig.control(id)), shell::light_meaning(light, true));
        if (const HWND tip = pictures_wanted() ? show_tooltip(rig.control(id)) : nullptr) {
            save_picture(std::string("4-light-tooltip-after-a-check-") + expected, {window, tip});
        }
    }

    // Alt and the underlined letter: each press reaches its button, and only it.
    std::vector<int> clicked;
    const auto record = [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR seen) -> LRESULT {
        if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
            reinterpret_cast<std::vector<int>*>(seen)->push_back(LOWORD(wparam));
        }
        return ::DefSubclassProc(hwnd, message, wparam, lparam);
    };
    ::SetWindowSubclass(window, record, 1, reinterpret_cast<DWORD_PTR>(&clicked));
    for (const auto& [letter, button] : {std::pair{L's', win32ui::kCommand1},
                                         {L'c', win32ui::kCommand4},
                                         {L'y', win32ui::kCommand2},
                                         {L'a', win32ui::kCommand3},
                                         {L'h', win32ui::kCommand5}}) {
        clicked.clear();
        ::SetFocus(rig.control(win32ui::kDir1));
        press_alt(rig, letter);
        EXPECT_EQ(clicked, std::vector<int>{button}) << "Alt+" << static_cast<char>(letter);
    }
    ::RemoveWindowSubclass(window, record, 1);
    EXPECT_EQ(rig.pane(), view::kHelpText) << "Alt+H showed the manual";

    // A tree deeper than Dir1 has rows, and wider: the highlighted row is scrolled into sight,
    // its name too, and marked with the system's highlight while a button has the focus.
    std::string deep = tree;
    for (int level = 0; level < 30; ++level) {
        deep += "\\level" + std::to_string(level);
    }
    fs::create_directories(native(deep));
    rig.window->open_directory(deep);
    const HWND dir1 = rig.control(win32ui::kDir1);
    ::SetFocus(rig.control(win32ui::kCommand1));
    ASSERT_NE(::GetFocus(), dir1);
    const auto row = ::SendMessageW(dir1, LB_GETCURSEL, 0, 0);
    ASSERT_GT(row, 20);
    RECT client{};
    ::GetClientRect(dir1, &client);
    const auto top = ::SendMessageW(dir1, LB_GETTOPINDEX, 0, 0);
    const auto rows_in_sight = client.bottom / ::SendMessageW(dir1, LB_GETITEMHEIGHT, 0, 0);
    EXPECT_GE(row, top);
    EXPECT_LT(row, top + rows_in_sight);
    RECT marked{};
    ::SendMessageW(dir1, LB_GETITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&marked));
    const Drawn drawn = draw_client(dir1);
    EXPECT_GT(drawn.count(::GetSysColor(COLOR_HIGHLIGHT), marked),
              (marked.right - marked.left) * (marked.bottom - marked.top) / 3);
    // Its name is in sight too, however far the tree's depth indents it.
    EXPECT_GT(drawn.count(::GetSysColor(COLOR_HIGHLIGHTTEXT), marked), 10)
        << "no letter of " << rows_of(dir1).at(static_cast<std::size_t>(row)) << " in sight";
    save_picture("4-dir1-highlight-with-the-focus-on-a-button", {window});
}

} // namespace
} // namespace arborin::testing
