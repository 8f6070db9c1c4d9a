#pragma once

// Where the Linux program keeps its data when its launcher says so.

#include "platform/platform_locations.h"

#include <string>
#include <vector>

namespace arborin::posix {

// The locations the command line asks for. "--data-dir DIR" names the data directory, made
// absolute against the working directory and created when absent; the lists then start in
// the user's home folder (home, when it names a directory), so that a menu entry opens there
// rather than in the hidden data folder. Without arguments nothing changes: the working
// directory holds the data and the lists start there. Throws std::runtime_error
// (FileServiceError for the directory) telling what is wrong.
PlatformLocations launch_locations(const std::vector<std::string>& args, const char* home);

} // namespace arborin::posix
