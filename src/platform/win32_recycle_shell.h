#pragma once

#include "platform/recycle_bin.h"

#include <memory>

namespace arborin::win32 {

// The Windows shell's Recycle Bin: its file-operation interface, asked to recycle one entry at
// a time with no window, and told to leave alone any entry it would delete for good.
std::unique_ptr<RecycleShell> make_recycle_shell();

} // namespace arborin::win32
