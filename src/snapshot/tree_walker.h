#pragma once

#include "snapshot/listing.h"

#include <cstddef>
#include <functional>
#include <string>

namespace arborin {

// Told where a walk stands, in walk order.
class TreeVisitor {
  public:
    virtual ~TreeVisitor() = default;
    // A directory just read, on the way down; depth 0 is the start directory.
    virtual void entered(const ListingPtr& directory, int depth) = 0;
    // Back at a directory after the tree of one of its subdirectories; next_child counts
    // from 1 and is one past the last subdirectory when the directory is done.
    virtual void returned(const ListingPtr& directory, int depth, std::size_t next_child) = 0;
};

// Reads one open directory; it may leave entries out. Throws FileServiceError.
using DirectoryReader =
    std::function<ListingPtr(const DirectoryHandle& directory, const std::string& path)>;

// Walks a tree depth first: each directory is read once, on the way down, and its
// subdirectories follow in their listing's order; the way back up hands out the listing
// the walk still holds. Each subdirectory is opened relative to its parent, which the walk
// keeps open, so that no path is looked up twice. A subdirectory more than max_depth levels
// below the start throws FileServiceError, as does any directory that cannot be read.
//
// The walk reads every directory itself, on the calling thread: on two processors, idle or
// half busy, reading ahead on a second thread took 10 to 20% longer, as a directory is read in
// microseconds and each hand-over between threads costs more than the overlap gains. A walk
// that finds itself waiting for the disk has the directories it reaches last read meanwhile
// on a second thread, which only fills the system's cache (see CacheWarmer): nothing the
// visitor is told changes.
void walk_tree(const Platform& platform, const std::string& start, int max_depth,
               const DirectoryReader& read, TreeVisitor& visitor);

} // namespace arborin
