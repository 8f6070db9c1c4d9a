/*
 * Drives the application's Win32 window through a WindowRig and checks what the user would see:
 * control places, the report pane, the status light, list rows, message boxes and menus. Layout
 * checks all go through expect_layout_of_outer_size, which recomputes every place from the layout
 * rules for the window's current outer size and DPI, so any resize or DPI change can be followed
 * by the same check. Tests that answer message boxes build a BoxAnswerer before the click that
 * raises them, since it records every box from then on. MenuKeys and make_drop stand in for the
 * user at a popup menu and for a file manager dropping entries.
 */
#include "platform/trash.h"
#include "shell/command_table.h"
#include "view/help_text.h"
#include "view/layout.h"
#include "win32ui/pictures.h"
#include "win32ui/window_pictures.h"
#include "win32ui/window_rig.h"

#include <algorithm>
#include <commctrl.h>
#include <cstring>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

// Every control stands where the layout rules put it for the window's outer size, worked out
// here from the rules alone, starting from the design.
void expect_layout_of_outer_size(const WindowRig& rig) {
    // The rule is fed the outer window size in twips, the same number the tests set with
    // SetWindowPos, so the expected places follow from that size alone.
    RECT outer{};
    ::GetWindowRect(rig.window->hwnd(), &outer);
    const win32ui::DpiScale scale = rig.window->scale();
    // The design is the starting point, but the lights take the size kImage2 was actually drawn
    // at, so the expected layout allows for the picture's real pixel size at this DPI.
    view::WindowLayout start = view::design_layout();
    const RECT light = rig.place(win32ui::kImage2);
    start.lights.width = scale.to_twips(light.right - light.left);
    start.lights.height = scale.to_twips(light.bottom - light.top);
    // The scale's snap is handed to the rule, so rounding to whole pixels follows the current DPI.
    const view::WindowLayout expected = view::layout(
        scale.to_twips(outer.right - outer.left), scale.to_twips(outer.bottom - outer.top), start,
        [scale](double twips) { return scale.snap(twips); });
    // The right and bottom edges are the converted left and top plus the converted width and
    // height, so a rectangle's pixel size does not depend on where it stands.
    const auto pixels = [&scale](const view::TwipRect& r) {
        const int left = scale.to_pixels(r.left);
        const int top = scale.to_pixels(r.top);
        return RECT{left, top, left + scale.to_pixels(r.width), top + scale.to_pixels(r.height)};
    };
    // Each place is compared as text, so a failure prints both rectangles whole.
    const std::vector<std::pair<ControlId, view::TwipRect>> places{
        {win32ui::kDir1, expected.dir1},
        {win32ui::kFile1, expected.file1},
        {win32ui::kCommand5, expected.command5},
        {win32ui::kText1, expected.text1},
        {win32ui::kProgressBar1, expected.progress_bar1},
        {win32ui::kCommand1, expected.command1},
        {win32ui::kCommand4, expected.command4},
        {win32ui::kCommand2, expected.command2},
        {win32ui::kCommand3, expected.command3}};
    for (const auto& [id, twips] : places) {
        EXPECT_EQ(rect_text(rig.place(id)), rect_text(pixels(twips))) << "control " << id;
    }
    // The three lights share one spot, and their size was taken from kImage2 above, so only their
    // top-left corner is checked.
    for (const ControlId id : {win32ui::kImage1, win32ui::kImage2, win32ui::kImage3}) {
        const RECT r = rig.place(id);
        EXPECT_EQ(r.left, scale.to_pixels(expected.lights.left)) << "light " << id;
        EXPECT_EQ(r.top, scale.to_pixels(expected.lights.top)) << "light " << id;
    }
}

TEST(Win32Window, OpensWithTheManualTheYellowLightAndTheDesignLayout) {
    WindowRig rig;
    EXPECT_EQ(text_of(rig.window->hwnd()), "Arborin");
    // Both the engine's report and the pane's text begin as the manual.
    EXPECT_EQ(rig.report(), view::kHelpText);
    EXPECT_EQ(rig.pane(), view::kHelpText);
    EXPECT_EQ(rig.light(), "yellow");
    EXPECT_EQ(::SendMessageW(rig.control(win32ui::kProgressBar1), PBM_GETPOS, 0, 0), 0);
    // With FALSE, PBM_GETRANGE returns the upper limit, so this checks a range that ends at 100.
    EXPECT_EQ(::SendMessageW(rig.control(win32ui::kProgressBar1), PBM_GETRANGE, FALSE, 0), 100);
    // The first listed directory is the rig's data folder, which must itself show as a row.
    EXPECT_EQ(rig.window->engine().Dir1.path(), rig.data);
    EXPECT_GE(rig.dir1_row("data"), 0);
    EXPECT_EQ(::GetFocus(), rig.control(win32ui::kDir1));
    // The text box's own limit of 32 KB is lifted: a report is never cut short.
    EXPECT_GT(::SendMessageW(rig.control(win32ui::kText1), EM_GETLIMITTEXT, 0, 0), 1 << 30);
    for (const auto& [id, caption] : {std::pair{win32ui::kCommand1, "Store Tree"},
                                      {win32ui::kCommand4, "ScanTree"},
                                      {win32ui::kCommand2, "Store system"},
                                      {win32ui::kCommand3, "Scan system"},
                                      {win32ui::kCommand5, "Help"}}) {
        // The ampersand marks the letter Alt presses the button with, shown underlined.
        EXPECT_EQ(shell::caption_of_label(text_of(rig.control(id))), caption);
    }

    RECT client{};
    ::GetClientRect(rig.window->hwnd(), &client);
    const win32ui::DpiScale scale = rig.window->scale();
    // The client area, not the outer window, matches the design size scaled to pixels; the layout
    // check that follows works from the outer size.
    EXPECT_EQ(client.right, scale.to_pixels(view::kDesignClientWidth));
    EXPECT_EQ(client.bottom, scale.to_pixels(view::kDesignClientHeight));
    expect_layout_of_outer_size(rig);
}

TEST(Win32Window, LayoutFollowsResizeMinimiseAndTheSmallestSize) {
    WindowRig rig;
    const HWND window = rig.window->hwnd();
    // These sizes include a square and a tall, narrow window, so both axes grow and shrink
    // independently.
    for (const auto& [width, height] : {std::pair{700, 600}, {467, 467}, {1200, 900}, {520, 800}}) {
        ::SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        expect_layout_of_outer_size(rig);
    }

    // While minimised, the controls must keep the places they had instead of being squeezed into
    // the minimised size.
    const RECT before = rig.place(win32ui::kText1);
    ::ShowWindow(window, SW_MINIMIZE);
    EXPECT_EQ(rect_text(rig.place(win32ui::kText1)), rect_text(before));
    ::ShowWindow(window, SW_RESTORE);
    expect_layout_of_outer_size(rig);

    // Too small a window stops at the smallest size, where every control still has room.
    MINMAXINFO limits{};
    ::SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_GT(limits.ptMinTrackSize.x, 0);
    EXPECT_GT(limits.ptMinTrackSize.y, 0);
    ::SetWindowPos(window, nullptr, 0, 0, 60, 60, SWP_NOMOVE | SWP_NOZORDER);
    RECT outer{};
    ::GetWindowRect(window, &outer);
    EXPECT_GE(outer.right - outer.left, limits.ptMinTrackSize.x);
    EXPECT_GE(outer.bottom - outer.top, limits.ptMinTrackSize.y);
    expect_layout_of_outer_size(rig);
    // Even at the smallest size, every named control keeps a nonzero width and height.
    for (const auto& named : win32ui::kControlNames) {
        const RECT r = rig.place(named.id);
        EXPECT_GT(r.right - r.left, 0) << named.name;
        EXPECT_GT(r.bottom - r.top, 0) << named.name;
    }
}

TEST(Win32Window, AnotherDpiScalesTwipsPicturesAndLayout) {
    WindowRig rig;
    const HWND window = rig.window->hwnd();
    RECT outer{};
    ::GetWindowRect(window, &outer);
    // As Windows tells a window moved to a monitor at twice the density.
    RECT suggested{outer.left, outer.top, outer.left + 2 * (outer.right - outer.left),
                   outer.top + 2 * (outer.bottom - outer.top)};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(192, 192),
                   reinterpret_cast<LPARAM>(&suggested));

    // One inch is 1440 twips, so at 192 dots per inch it maps to 192 pixels.
    EXPECT_EQ(rig.window->scale().dpi, 192);
    EXPECT_EQ(rig.window->scale().to_pixels(1440), 192);
    const RECT light = rig.place(win32ui::kImage1);
    EXPECT_EQ(light.right - light.left, 2 * win32ui::kPictureGrid + 2)
        << "drawn at twice its size, with its border";
    // The layout check reads the new scale from the window, so it recomputes every place at 192
    // DPI.
    expect_layout_of_outer_size(rig);
}

TEST(Win32Window, OpeningADirectoryFillsTheListsAndHelpBringsTheManualBack) {
    WindowRig rig;
    const std::string tree = rig.data + "\\tree";
    // Entries are made out of order so the checks below show that both lists come sorted.
    make_tree(native(tree), {"b/", "a/", "z.txt", "x.txt"});
    rig.come_back();

    // Enter on the highlighted entry opens it, as a double-click does.
    const HWND dir1 = rig.control(win32ui::kDir1);
    ::SendMessageW(dir1, LB_SETCURSEL, static_cast<WPARAM>(rig.dir1_row("tree")), 0);
    ::SendMessageW(rig.window->hwnd(), WM_COMMAND, MAKEWPARAM(win32ui::kDir1, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(dir1));
    // A selection change alone leaves the listed directory where it was.
    EXPECT_EQ(rig.window->engine().Dir1.path(), rig.data) << "a click only highlights";
    ::SendMessageW(dir1, WM_KEYDOWN, VK_RETURN, 0);

    EXPECT_EQ(rig.window->engine().Dir1.path(), tree);
    const std::string archive = rig.window->engine().state.archive_name;
    // The tree has no archive yet, so opening it reports the missing archive and turns the light
    // red.
    EXPECT_EQ(rig.report(), "archive " + archive + " Not found !");
    EXPECT_EQ(rig.pane(), rig.report());
    EXPECT_EQ(rig.light(), "red");
    // Only the files of the opened directory, sorted, and not those of its subdirectories.
    EXPECT_EQ(rows_of(rig.control(win32ui::kFile1)), (std::vector<std::string>{"x.txt", "z.txt"}));
    // The ancestors from the root down, each further in, then the subdirectories.
    const std::vector<std::string> rows = rows_of(dir1);
    const int depth = rig.window->engine().Dir1.ancestor_count();
    // The ancestor count includes the opened directory, so the rows are the ancestors plus a and
    // b; with a depth of 3 there are 5 rows, tree at row 2 indented 6 spaces, and a and b at rows
    // 3 and 4 indented 9.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(depth + 2));
    EXPECT_EQ(rows[static_cast<std::size_t>(depth - 1)],
              std::string(3 * (depth - 1), ' ') + "tree");
    EXPECT_EQ(rows[static_cast<std::size_t>(depth)], std::string(3 * depth, ' ') + "a");
    EXPECT_EQ(rows[static_cast<std::size_t>(depth + 1)], std::string(3 * depth, ' ') + "b");
    // The highlighted row is the opened directory, the last ancestor.
    EXPECT_EQ(::SendMessageW(dir1, LB_GETCURSEL, 0, 0), depth - 1);

    // Help brings the manual back but leaves the light and the listed directory as they were.
    rig.click(win32ui::kCommand5);
    EXPECT_EQ(rig.report(), view::kHelpText);
    EXPECT_EQ(rig.pane(), view::kHelpText);
    EXPECT_EQ(rig.light(), "red");
    EXPECT_EQ(rig.window->engine().Dir1.path(), tree);
}

TEST(Win32Window, TabFollowsTheDesignOrderF1ShowsHelpAndCtrlQCloses) {
    WindowRig rig;
    ::SetFocus(rig.control(win32ui::kDir1));
    // Eight Tab presses starting from Dir1 visit every stop once and come back to Dir1, closing
    // the cycle.
    const std::vector<ControlId> order{win32ui::kCommand1, win32ui::kFile1, win32ui::kCommand3,
                                       win32ui::kCommand4, win32ui::kText1, win32ui::kCommand2,
                                       win32ui::kCommand5, win32ui::kDir1};
    for (const ControlId next : order) {
        press(rig, ::GetFocus(), VK_TAB);
        EXPECT_EQ(::GetFocus(), rig.control(next)) << "Tab to control " << next;
    }

    make_tree(native(rig.data + "\\tree"), {"a.txt"});
    rig.come_back();
    rig.double_click_dir1("tree");
    // The report must differ from the manual first, or F1 would prove nothing.
    ASSERT_NE(rig.report(), view::kHelpText);
    // F1 is pressed on the file list, not the main window, so the key must reach the window from a
    // child control.
    press(rig, rig.control(win32ui::kFile1), VK_F1);
    EXPECT_EQ(rig.report(), view::kHelpText);

    // Ctrl is faked by setting the high bit of its byte in the thread's keyboard state, and
    // cleared again so later keys do not see it held.
    BYTE keys[256]{};
    ASSERT_TRUE(::GetKeyboardState(keys));
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    // The handle is kept before the press so it can still be checked once the window is gone.
    const HWND window = rig.window->hwnd();
    press(rig, rig.control(win32ui::kDir1), 'Q');
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_FALSE(::IsWindow(window));
}

TEST(Win32Window, StoreTreeThenACheckDeletesTheRedundantFileAfterOk) {
    // Each answer gets a fresh rig, tree and archive, so the runs do not affect each other.
    for (const BoxAction answer : {BoxAction::Ok, BoxAction::Cancel}) {
        const bool ok = answer == BoxAction::Ok;
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        WindowRig rig;
        const std::string tree = rig.data + "\\tree";
        make_tree(native(tree), {"a.txt", "sub/c.txt"});
        // The first box, Store Tree's query to create the archive, is always answered OK; the
        // deletion question gets this run's answer.
        BoxAnswerer answerer({BoxAction::Ok, answer}, rig.control(win32ui::kText1));
        std::vector<std::string> lights_while_asked;
        // Called while each box is still open, so it captures the light as the user saw it then.
        answerer.while_open = [&](const SeenBox& box) {
            lights_while_asked.push_back(rig.light());
            if (!ok && box.message == "O.K to delete redundant files") {
                save_picture("1-deletion-prompt-before-cancel", {rig.window->hwnd(), box.window});
            }
        };
        rig.come_back();
        rig.double_click_dir1("tree");
        const std::string archive = rig.window->engine().state.archive_name;

        rig.click(win32ui::kCommand1);
        EXPECT_EQ(rig.report(), "Tree stored in file " + archive);
        EXPECT_EQ(rig.light(), "green");
        EXPECT_TRUE(fs::exists(native(archive)));

        // A file added after storing is the one redundant entry the check should find.
        write_file(native(tree + "\\sub\\new.txt"), "new");
        rig.click(win32ui::kCommand4);
        if (check_stopped_on_drive_paths(answerer)) {
            GTEST_SKIP() << "the snapshot reader refuses drive paths: " << answerer.lines().back();
        }

        // The answerer was created before Store Tree, so its lines hold Store Tree's query first
        // and the check's question second.
        const std::vector<std::string> boxes{"Query: O.K to CREATE archive",
                                             "Query: O.K to delete redundant files"};
        EXPECT_EQ(answerer.lines(), boxes);
        ASSERT_EQ(answerer.seen.size(), 2u);
        EXPECT_TRUE(answerer.seen[1].has_ok && answerer.seen[1].has_cancel);
        EXPECT_EQ(answerer.seen[1].icon, ::LoadIconW(nullptr, IDI_QUESTION));
        // Where the shell cannot recycle (as under Wine) the question says the file goes for
        // good, and why.
        const auto bin = rig.window->engine().platform().open_trash(tree);
        EXPECT_EQ(answerer.seen[1].detail,
                  "1 redundant file in " + tree + " would be deleted:\nsub\\new.txt\n" +
                      (bin->place() ? std::string("They go to the Trash.")
                                    : "1 of them cannot go to the Trash and will be deleted for "
                                      "good.\n(" +
                                          bin->why_not() + ")"));
        const std::string file_report = crlf_lines({kRule, "No errors found with Dirs", "",
                                                    "redundant File " + tree + "\\sub\\new.txt",
                                                    kRule, " 1 redundant Files", ""});
        // The prompt stood over the whole report, shown in the pane.
        EXPECT_EQ(answerer.seen[1].report, file_report);
        // OK reports the deletion; Cancel reports that nothing was deleted and why the tree still
        // differs.
        const std::string deleted =
            ok ? crlf_lines({tree + "\\sub\\new.txt Deleted"})
               : crlf_lines({"Nothing was deleted : the tree still differs from its archive by the "
                             "redundant entries above ."});
        EXPECT_EQ(rig.report(), file_report + deleted + "(archive name is " + archive + " )");
        EXPECT_EQ(rig.pane(), rig.report());
        // The file is gone after OK and still present after Cancel.
        EXPECT_EQ(fs::exists(native(tree + "\\sub\\new.txt")), !ok);
        // Red while the deletion was asked; green after it, as no file is missing either way.
        EXPECT_EQ(lights_while_asked, (std::vector<std::string>{"red", "red"}));
        EXPECT_EQ(rig.light(), "green");
        // The progress bar is back at zero once the command has finished.
        EXPECT_EQ(::SendMessageW(rig.control(win32ui::kProgressBar1), PBM_GETPOS, 0, 0), 0);
        EXPECT_EQ(rig.window->engine().Dir1.path(), tree);
        if (!ok) {
            save_picture("1-after-cancelled-deletion", {rig.window->hwnd()});
        }
    }
}

TEST(Win32Window, ErrorBoxHasOnlyOkAndItsCauseBelowTheMessage) {
    WindowRig rig;
    BoxAnswerer answerer({}, rig.control(win32ui::kText1));
    // The box is raised directly through the engine's surface, with no command running, so only
    // its look is tested.
    rig.window->engine().surface().error_box("Files are missing , restore them or save tree again ",
                                             "first cause\nsecond cause");
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, "Error");
    EXPECT_EQ(answerer.seen[0].message, "Files are missing , restore them or save tree again ");
    EXPECT_EQ(answerer.seen[0].detail, "first cause\nsecond cause");
    EXPECT_TRUE(answerer.seen[0].has_ok);
    EXPECT_FALSE(answerer.seen[0].has_cancel);
    EXPECT_EQ(answerer.seen[0].icon, ::LoadIconW(nullptr, IDI_HAND)) << "the stop sign";
    // The box leaves the report in sight: the screen has room beside the window.
    RECT pane{};
    RECT overlap{};
    ::GetWindowRect(rig.control(win32ui::kText1), &pane);
    // IntersectRect returns zero when the two rectangles do not meet.
    EXPECT_FALSE(::IntersectRect(&overlap, &answerer.seen[0].place, &pane))
        << rect_text(answerer.seen[0].place) << " covers the report at " << rect_text(pane);
}

TEST(Win32Window, TheReportPaneTakesACheckReportOver32KB) {
    WindowRig rig;
    const std::string tree = rig.data + "\\tree";
    make_tree(native(tree), {"kept.txt"});
    // OK creates the archive; Cancel refuses the deletion, so the report keeps all redundant
    // lines.
    BoxAnswerer answerer({BoxAction::Ok, BoxAction::Cancel}, rig.control(win32ui::kText1));
    rig.come_back();
    rig.double_click_dir1("tree");
    rig.click(win32ui::kCommand1);
    std::vector<std::string> lines{kRule, "No errors found with Dirs", ""};
    // Numbers 100 to 499 all have three digits, so names sort in the same order the loop creates
    // them and the expected lines line up with the report.
    for (int i = 100; i < 500; ++i) {
        // Each name is 56 characters, so each report line is at least 74 bytes with its prefix and
        // CRLF; 400 of them make 29600 bytes before the tree path is counted, which pushes the
        // total past 32 KB.
        const std::string name = "new-file-" + std::to_string(i) + std::string(40, 'x') + ".txt";
        write_file(native(tree + "\\" + name));
        lines.push_back("redundant File " + tree + "\\" + name);
    }
    rig.click(win32ui::kCommand4);
    if (check_stopped_on_drive_paths(answerer)) {
        GTEST_SKIP() << "the snapshot reader refuses drive paths: " << answerer.lines().back();
    }

    std::string expected;
    for (const std::string& line : lines) {
        expected += line + "\r\n";
    }
    expected += crlf_lines({kRule, " 400 redundant Files", "",
                            "Nothing was deleted : the tree still differs from its archive by the "
                            "redundant entries above ."}) +
                "(archive name is " + rig.window->engine().state.archive_name + " )";
    ASSERT_GT(expected.size(), 32u * 1024);
    EXPECT_EQ(rig.report(), expected);
    EXPECT_EQ(rig.pane(), expected);
}

TEST(Win32Window, CloseAndOtherCommandsAreRefusedWhileACommandRuns) {
    WindowRig rig;
    make_tree(native(rig.data + "\\tree"), {"a.txt"});
    rig.come_back();
    rig.double_click_dir1("tree");
    const std::string opened = rig.report();
    BoxAnswerer answerer({BoxAction::Cancel}, rig.control(win32ui::kText1));
    bool running_while_open = false;
    // While the create-archive query is open, both a close and a Help click arrive; neither may
    // act now or once the command ends.
    answerer.while_open = [&rig, &running_while_open](const SeenBox&) {
        running_while_open = rig.window->command_running();
        ::SendMessageW(rig.window->hwnd(), WM_CLOSE, 0, 0);
        rig.click(win32ui::kCommand5); // Help waits for the command; it is not queued either
    };

    rig.click(win32ui::kCommand1);
    EXPECT_EQ(answerer.lines(), std::vector<std::string>{"Query: O.K to CREATE archive"});
    EXPECT_EQ(answerer.seen.at(0).icon, ::LoadIconW(nullptr, IDI_QUESTION));
    EXPECT_TRUE(running_while_open);
    EXPECT_TRUE(::IsWindow(rig.window->hwnd()));
    // Cancelling the query left the report from opening the tree, and the Help click did not run
    // afterwards.
    EXPECT_EQ(rig.report(), opened);
    EXPECT_FALSE(rig.window->command_running());

    const HWND window = rig.window->hwnd();
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(window));
}

// What the drives menu offers: each item's text, checked or not, and its command ID.
struct MenuItem {
    std::string text;
    bool checked = false;
    UINT id = 0;
};

// Reads each item by position; 64 characters are plenty for a drive root.
std::vector<MenuItem> items_of(HMENU menu) {
    std::vector<MenuItem> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[64]{};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        items.push_back(
            {to_utf8(text),
             (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0,
             ::GetMenuItemID(menu, i)});
    }
    return items;
}

// Joins the texts of checked items: with exactly one checked it is that item's text, with none it
// is empty, and several would run together and fail any comparison.
std::string checked_item(const std::vector<MenuItem>& items) {
    std::string checked;
    for (const MenuItem& item : items) {
        checked += item.checked ? item.text : "";
    }
    return checked;
}

TEST(Win32Window, TheDrivesMenuOpensAnotherDriveWithItsRowsAndChecksIt) {
    WindowRig rig;
    const std::vector<std::string> drives = rig.platform->drive_roots();
    ASSERT_FALSE(drives.empty()) << "every Windows has a drive";
    // The first three characters of the data path, as in X:\, are its drive root.
    const std::string start_drive = rig.data.substr(0, 3);

    std::vector<MenuItem> items = items_of(rig.window->drive_menu().get());
    std::vector<std::string> texts;
    for (const MenuItem& item : items) {
        texts.push_back(item.text);
    }
    EXPECT_EQ(texts, drives);
    EXPECT_EQ(checked_item(items), start_drive);

    // An unchecked item is a drive other than the one open now.
    const auto other = std::find_if(items.begin(), items.end(),
                                    [](const MenuItem& item) { return !item.checked; });
    if (other == items.end()) {
        GTEST_SKIP() << "the system has one drive only";
    }
    const std::string root = other->text;
    // A chosen item reaches the window as the menu's command.
    ::SendMessageW(rig.window->hwnd(), WM_COMMAND, MAKEWPARAM(other->id, 0), 0);

    EXPECT_EQ(rig.window->engine().Dir1.path(), root);
    const std::vector<std::string> rows = rows_of(rig.control(win32ui::kDir1));
    ASSERT_FALSE(rows.empty());
    // The root's row comes first and is not indented.
    EXPECT_EQ(rows.front(), root) << "the root's row, then its subdirectories one step in";
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Each other row is indented exactly three spaces: a subdirectory one step in.
        EXPECT_EQ(rows[i].substr(0, 3), "   ") << rows[i];
        EXPECT_NE(rows[i][3], ' ') << rows[i];
    }
    // The root's row is the highlighted one.
    EXPECT_EQ(::SendMessageW(rig.control(win32ui::kDir1), LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(checked_item(items_of(rig.window->drive_menu().get())), root);
}

// Presses keys in the first popup menu the thread opens, from a timer of its own that fires
// inside the menu's loop, and records how many items it showed. A menu still open long after
// is closed, so that a menu deaf to the keys fails the test instead of hanging it.
class MenuKeys {
  public:
    explicit MenuKeys(std::vector<WPARAM> keys) : keys_(std::move(keys)) {}
    MenuKeys(const MenuKeys&) = delete;
    MenuKeys& operator=(const MenuKeys&) = delete;

    // Set once, from the first visible menu; the keys are posted at the same moment.
    int items_shown = -1; // -1 while no menu was seen

  private:
    void poll() {
        // The class #32768 names the system's popup menu windows.
        const HWND menu = ::FindWindowW(L"#32768", nullptr);
        if (menu == nullptr || !::IsWindowVisible(menu)) {
            return;
        }
        if (items_shown < 0) {
            // MN_GETHMENU gives the menu the popup window shows, so its items can be counted.
            const auto shown = reinterpret_cast<HMENU>(::SendMessageW(menu, MN_GETHMENU, 0, 0));
            items_shown = ::GetMenuItemCount(shown);
            for (const WPARAM key : keys_) {
                ::PostMessageW(menu, WM_KEYDOWN, key, 0);
            }
        } else if (++ticks_open_ > 500) {
            ::EndMenu();
        }
    }

    std::vector<WPARAM> keys_;
    int ticks_open_ = 0;
    // Members are destroyed in reverse order, so the timer stops before keys_ goes away and poll
    // never runs on a destroyed member.
    PollingTimer timer_{[this] { poll(); }}; // last: it stops before the rest goes
};

TEST(Win32Window, TheDrivesMenuOpensFromTheKeyboardOnDir1) {
    WindowRig rig;
    const std::vector<std::string> drives = rig.platform->drive_roots();
    ASSERT_FALSE(drives.empty());
    const HWND dir1 = rig.control(win32ui::kDir1);
    ::SetFocus(dir1);
    // Down highlights the first item from none, and Return chooses it.
    MenuKeys keys({VK_DOWN, VK_RETURN}); // the first drive
    // What Shift+F10 or the menu key sends from the focused list.
    ::SendMessageW(rig.window->hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dir1), -1);
    MSG message;
    // Messages still queued once the menu has closed are dispatched, so anything the choice left
    // queued takes effect before the checks.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&message);
    }
    // One item for each drive.
    EXPECT_EQ(keys.items_shown, static_cast<int>(drives.size()));
    EXPECT_EQ(rig.window->engine().Dir1.path(), drives.front());
}

// What the shell hands a window when entries are dropped on it from a file manager.
HDROP make_drop(const std::vector<std::string>& paths) {
    // Each path ends with a NUL and the list ends with one more, the double-NUL list DROPFILES
    // expects.
    std::wstring names;
    for (const std::string& path : paths) {
        names += to_wide(path);
        names += L'\0';
    }
    names += L'\0';
    const std::size_t bytes = names.size() * sizeof(wchar_t);
    // GMEM_ZEROINIT leaves the drop point and the nonclient flag at zero; only the name offset and
    // the wide flag are set.
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
    auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
    // The names start right after the header, at offset pFiles.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), bytes);
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST(Win32Window, ADroppedFolderOpensAsIfDoubleClickedAndFilesAreNot) {
    WindowRig rig;
    const std::string tree = rig.data + "\\tree";
    make_tree(native(tree), {"sub/", "a.txt"});
    const std::string file = tree + "\\a.txt";
    const auto drop = [&rig](const std::vector<std::string>& paths) {
        // The window frees the drop, as a real one.
        ::SendMessageW(rig.window->hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(make_drop(paths)),
                       0);
    };

    // Any box is answered, so that a file taken for a folder fails here instead of waiting.
    BoxAnswerer answerer({}, rig.control(win32ui::kText1));
    // A file alone is ignored: the listed directory, the report and the box list stay unchanged.
    drop({file});
    EXPECT_EQ(rig.window->engine().Dir1.path(), rig.data) << "a file is no folder to open";
    EXPECT_EQ(rig.report(), view::kHelpText);
    EXPECT_EQ(answerer.lines(), std::vector<std::string>{});

    // With a file first and a folder second, the file is skipped and the folder opens just as a
    // double-click would open it.
    drop({file, tree});
    EXPECT_EQ(rig.window->engine().Dir1.path(), tree);
    EXPECT_EQ(rig.report(), "archive " + rig.window->engine().state.archive_name + " Not found !");
    EXPECT_EQ(rig.light(), "red");
    EXPECT_EQ(rows_of(rig.control(win32ui::kFile1)), std::vector<std::string>{"a.txt"});
    // The opened tree's subdirectory shows in the directory list.
    EXPECT_GE(rig.dir1_row("sub"), 0);
}

} // namespace
} // namespace arborin::testing
