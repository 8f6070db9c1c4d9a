#pragma once

// Where the Windows program keeps its data when its launcher says so.

#include "platform/platform_locations.h"

#include <string_view>

namespace arborin::win32 {

// The locations the command line asks for. "--data-dir DIR" names the data directory; DIR may
// hold %NAME% references to the environment, so that one Start-menu shortcut for all users
// (passing %LOCALAPPDATA%\Arborin) gives each user a folder of their own. The directory is
// created when absent, and the lists then start in the user's own folder. Without arguments
// nothing changes: the working directory holds the data and the lists start there. Throws
// std::runtime_error (FileServiceError for the directory) telling what is wrong.
PlatformLocations launch_locations(std::wstring_view command_line);

} // namespace arborin::win32
