/*
 * Converts between a name's raw bytes and the text the Qt window shows, through the view layer's
 * Posix display rule, with UTF-8 on the Qt side both ways.
 */
#include "ui/display_text.h"

namespace arborin::ui {

QString to_display(std::string_view bytes) {
    const std::string text = view::display_text(bytes, view::NameSyntax::Posix);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string from_display(const QString& text) {
    return view::bytes_from_display(text.toStdString());
}

} // namespace arborin::ui
