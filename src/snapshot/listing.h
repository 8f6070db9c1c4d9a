#pragma once

#include "platform/platform.h"
#include "snapshot/name_list.h"

#include <memory>
#include <string>

namespace arborin {

// One reading of a directory, as the lists show it: its subdirectories and its files, each
// sorted by the bytes of their names and kept in one pool of bytes per list. Hidden and system
// entries are left out; a link counts as a file (by its own name) and is never a subdirectory.
struct Listing {
    std::string path;
    FileIdentity identity; // the directory that was read, where the reading took it
    NameList subdirs;
    NameList files;

    // What the listing holds in memory, roughly: its names and their places.
    std::size_t bytes() const { return path.size() + subdirs.bytes() + files.bytes(); }
};

using ListingPtr = std::shared_ptr<const Listing>;

// Reads a directory once. Throws FileServiceError when it cannot be read.
ListingPtr read_listing(const Platform& platform, const std::string& path);
// Whether a reading takes the directory's identity, which may cost a system call.
enum class TakeIdentity { No, Yes };

// The listing of a directory already open. A subdirectory that is the directory left_out, if
// given, is not listed: found by the numbers the listing tells, it costs a status call only
// for an entry whose number matches.
ListingPtr read_listing(const DirectoryHandle& directory, const std::string& path,
                        TakeIdentity take_identity = TakeIdentity::No,
                        const FileIdentity* left_out = nullptr);

// The subdirectories of a directory already open, exactly as a listing of it has them, without
// keeping its files.
NameList read_subdirectory_names(const DirectoryHandle& directory);

// An empty listing for a directory that could not be read.
ListingPtr empty_listing(const std::string& path);

// The parent of a full path; a root is its own parent.
std::string parent_path(const Platform& platform, const std::string& path);

} // namespace arborin
