#pragma once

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
};

} // namespace arborin
