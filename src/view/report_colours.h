#pragma once

#include "view/light_drawing.h"

namespace arborin::view {

// The report pane keeps its light grey whatever the desktop's theme, so its text is always
// dark: a theme's light text on that grey could not be read.
inline constexpr Rgb kReportBackground{192, 192, 192};
inline constexpr Rgb kReportText{0, 0, 0};
// Text the pane shows while it is disabled: still dark enough to be read on the grey.
inline constexpr Rgb kReportDisabledText{64, 64, 64};

// How far apart two colours stand for a reader, from 1 (alike) to 21 (black on white), by
// their relative luminance; 4.5 is the least that ordinary text needs.
double contrast_ratio(Rgb first, Rgb second);

} // namespace arborin::view
