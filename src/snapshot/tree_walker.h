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

// Reads one open directory; it may leave entries out. Throws FileServiceError. Below the
// start directory it may run on the walk's reader thread, never on two threads at once.
using DirectoryReader =
    std::function<ListingPtr(const DirectoryHandle& directory, const std::string& path)>;

// Whether the directories below the start are read ahead on a second thread. The walk reads
// for itself unless asked: on two processors, idle or half busy, reading ahead took 10 to 20%
// longer, as a directory is read in microseconds and each hand-over between the threads
// costs more than the overlap gains.
enum class ReadAhead { Never, Always };

// How far the reader thread may run ahead: this many listings, or this many bytes of them,
// wait for the walk at most (one listing always may, however large), and the walk holds at
// most as many again that it has taken but not yet reached.
inline constexpr std::size_t kReadAheadListings = 64;
inline constexpr std::size_t kReadAheadBytes = std::size_t{4} << 20;

// Walks a tree depth first: each directory is read once, on the way down, and its
// subdirectories follow in their listing's order; the way back up hands out the listing
// the walk still holds. Each subdirectory is opened relative to its parent, which the walk
// keeps open, so that no path is looked up twice. A subdirectory more than max_depth levels
// below the start throws FileServiceError, as does any directory that cannot be read.
//
// Reading for itself, a walk that finds itself waiting for the disk has the directories it
// reaches last read meanwhile on a second thread, which only fills the system's cache (see
// CacheWarmer): nothing the visitor is told changes.
//
// Read ahead, the visitor is still told everything in the same order on the calling thread,
// and a failure of the reader is thrown there when the walk reaches the directory where it
// happened. A failure of the visitor stops the reader before walk_tree returns.
void walk_tree(const Platform& platform, const std::string& start, int max_depth,
               const DirectoryReader& read, TreeVisitor& visitor,
               ReadAhead read_ahead = ReadAhead::Never);

} // namespace arborin
