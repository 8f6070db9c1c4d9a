#pragma once

#include "platform/platform.h"

#include <string>
#include <string_view>

namespace arborin::cli {

// A path from the command line as the window would name the directory: absolute (a relative
// one is taken from the working directory), with "." and empty parts dropped and ".." taking
// back the part before it, by the spelling alone (a link on the way is not followed). Where
// roots are drives, "/" is a separator too and a path starting at a separator starts at the
// working directory's drive.
std::string command_line_path(std::string_view path, std::string_view working_dir,
                              const PathStyle& style);

} // namespace arborin::cli
