/*
 * Gives every control of the window a child window ID, counting up from one start, and pairs each
 * ID with the control's name, so that code can find a control by its ID and name it in text.
 */
#pragma once

#include <array>
#include <string_view>

namespace arborin::win32ui {

// The window's controls by their names, as child window IDs (GetDlgItem finds them).
enum ControlId : int {
    // The IDs after this one count up by one each, so the twelve controls take 101 to 112.
    kDir1 = 101,
    kFile1,
    kImage1,
    kImage2,
    kImage3,
    kCommand5,
    kText1,
    kProgressBar1,
    kCommand1,
    kCommand4,
    kCommand2,
    kCommand3,
};

struct NamedControl {
    ControlId id;
    std::string_view name;
};

inline constexpr std::array<NamedControl, 12> kControlNames{{
    {kDir1, "Dir1"},
    {kFile1, "File1"},
    {kImage1, "Image1"},
    {kImage2, "Image2"},
    {kImage3, "Image3"},
    {kCommand5, "Command5"},
    {kText1, "Text1"},
    {kProgressBar1, "ProgressBar1"},
    {kCommand1, "Command1"},
    {kCommand4, "Command4"},
    {kCommand2, "Command2"},
    {kCommand3, "Command3"},
}};

} // namespace arborin::win32ui
