/*
 * Finds the open message box: the active modal widget if it is one, otherwise the first visible
 * top-level QMessageBox, or null when there is none.
 */
#include "support/open_message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace arborin::ui {

QMessageBox* open_message_box() {
    if (auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        return modal;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

} // namespace arborin::ui
