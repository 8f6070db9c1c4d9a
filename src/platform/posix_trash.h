#pragma once

#include "platform/platform_locations.h"
#include "platform/trash.h"

#include <memory>
#include <optional>
#include <string>

namespace arborin::posix {

// The desktop's trash for the entries of a directory's file system: the home trash when it
// lies on that file system, else the file system's own trash at its top directory, else
// none. Nothing is created until the first entry goes.
std::unique_ptr<TrashCan> open_trash_for(const std::string& directory,
                                         const PlatformLocations& locations);

// The mount point that holds a directory, found by going up from its real path until a
// directory is the root of a mount; nothing when the directory cannot be resolved.
std::optional<std::string> mount_point_of(const std::string& directory);

} // namespace arborin::posix
