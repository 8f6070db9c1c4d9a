#pragma once

#include "platform/paths.h"
#include "platform/platform.h"
#include "snapshot/listing.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace arborin {

// What a check's walk saw of some directories, by their paths as the snapshot spells them.
using WalkListings = std::unordered_map<std::string, ListingPtr>;

// The listings of the first count directories of dirs as a snapshot file holds them: each
// one's files in its block's order, and as subdirectories the directories among them whose
// blocks the file holds. Read in one pass, so that reporting what a deletion took needs no
// second reading of the tree. Throws SnapshotError when the file breaks the format.
WalkListings listings_from_snapshot(const Platform& platform, const std::string& file,
                                    std::string_view role, const std::vector<std::string>& dirs,
                                    std::size_t count);

} // namespace arborin
