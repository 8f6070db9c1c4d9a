#pragma once

#include "platform/platform.h"
#include "platform/posix_io.h"

namespace arborin::posix {

// Opens a directory by its path; a link in the place of its last component is not followed.
// Throws FileServiceError.
std::unique_ptr<DirectoryHandle> open_directory_path(const std::string& path);
// A directory already open as a descriptor, known by its path. Throws FileServiceError.
std::unique_ptr<DirectoryHandle> directory_from_fd(Fd fd, std::string path);

} // namespace arborin::posix
