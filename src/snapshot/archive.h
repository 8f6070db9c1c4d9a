#pragma once

#include "platform/platform.h"

#include <string>
#include <string_view>

namespace arborin {

// The archive of a directory: in the data directory, named by the directory's last path
// component and its depth below its root ("Root" for a root itself: a drive's, a share's or
// "/"). Directories with the same last component at the same depth share one archive.
std::string archive_path_for(std::string_view directory, std::string_view home_dir,
                             const PathStyle& style);
// The same where the separator tells the style: "\" for drive roots, anything else for "/".
std::string archive_path_for(std::string_view directory, std::string_view home_dir, char sep);

// Whether a file name has the form of an archive's: a name, a point and a depth in digits.
bool has_archive_name(std::string_view name);

// An archive exists when the plain file existence test finds it; an empty name names none.
bool archive_exists(const Platform& platform, std::string_view archive_name);

} // namespace arborin
