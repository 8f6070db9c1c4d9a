#pragma once

#include <functional>
#include <optional>
#include <string>

namespace arborin {

// Where the platform finds the directories that start-up asks for; nothing means the
// system's own. Tests hand it directories under a scratch root, so that nothing touches the
// real system.
struct PlatformLocations {
    std::optional<std::string> working_directory;
    // Where the lists start: the user's own folder when a launcher gives the data directory.
    std::optional<std::string> list_directory;
    std::optional<std::string> windows_directory;
    std::optional<std::string> fixed_data_directory;
    // The user's data directory, which holds the home trash ($XDG_DATA_HOME, else
    // ~/.local/share).
    std::optional<std::string> data_home;
    // The top directory of the file system (the mount point) that holds a directory, or
    // nothing when it cannot be found. Tests name one of their own, so that trashes at the
    // top of another file system can be tried without mounting one.
    std::function<std::optional<std::string>(const std::string& directory)> mount_point_of;
};

} // namespace arborin
