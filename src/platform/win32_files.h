/*
 * Declares the Win32 file services that Win32Platform forwards to: snapshot reading, file
 * replacement, regular-file copying, removal of stale replacements and directory locking.
 */
#pragma once

#include "platform/platform.h"

namespace arborin::win32 {

std::unique_ptr<InputFile> open_snapshot_file(const std::string& path);
std::unique_ptr<Replacement> start_replacement(const std::string& path, Durability durability);
CopyResult copy_regular_file(const std::string& from, const std::string& to);
void remove_stale_replacements_in(const std::string& directory);
std::unique_ptr<DirectoryLock> try_lock_directory(const std::string& directory);

} // namespace arborin::win32
