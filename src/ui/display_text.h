#pragma once

#include "view/display_text.h"

#include <QString>
#include <string>
#include <string_view>

namespace arborin::ui {

// The Qt window shows Posix names by the one rule of view/display_text.h.
QString to_display(std::string_view bytes);
// Appends the displayed form, still as UTF-8.
inline void append_display(std::string& out, std::string_view bytes) {
    view::append_display(out, bytes, view::NameSyntax::Posix);
}
// The bytes back from a displayed text: escapes become the bytes they stand for.
std::string from_display(const QString& text);

} // namespace arborin::ui
