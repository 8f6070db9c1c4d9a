#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace arborin {
struct PathStyle;
} // namespace arborin

namespace arborin::shell {

// A drive a window offers beside the directory list, whose rows reach only the open drive.
struct DriveChoice {
    std::string root;  // "C:\", opened as a double-click opens a directory
    bool open = false; // the open directory lies on it
};

// The drives to offer, in the order given, with the one the open directory lies on marked:
// its drive letter in either case, also behind the long form "\\?\C:\". A directory on a
// share lies on none of them.
std::vector<DriveChoice> drive_choices(const std::vector<std::string>& roots,
                                       std::string_view open_directory, const PathStyle& style);

} // namespace arborin::shell
