#pragma once

#include "platform/platform.h"
#include "platform/win32_io.h"

namespace arborin::win32 {

// Opens a directory by its path; a reparse point in the place of its last component is not
// followed. Throws FileServiceError.
std::unique_ptr<DirectoryHandle> open_directory_path(const std::string& path);

} // namespace arborin::win32
