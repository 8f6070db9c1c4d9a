#pragma once

class QMessageBox;

namespace arborin::ui {

// The message box the window has open, if any: modal between commands, or beside the window
// while a command waits for its answer. Drivers and tests answer it.
QMessageBox* open_message_box();

} // namespace arborin::ui
