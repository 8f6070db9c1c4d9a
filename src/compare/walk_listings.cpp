#include "compare/walk_listings.h"

#include "snapshot/snapshot_reader.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace arborin {

WalkListings listings_from_snapshot(const Platform& platform, const std::string& file,
                                    std::string_view role, const std::vector<std::string>& dirs,
                                    std::size_t count) {
    const PathStyle style = platform.path_style();
    struct Wanted {
        std::shared_ptr<Listing> listing = std::make_shared<Listing>();
        bool read = false; // only a directory whose block the file holds has a listing
    };
    // Looked up by the views the reader gives, without a string made for each block.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string, Wanted, Hash, std::equal_to<>> wanted;
    wanted.reserve(std::min(count, dirs.size()));
    for (std::size_t i = 0; i < std::min(count, dirs.size()); ++i) {
        wanted[dirs[i]].listing->path = dirs[i];
    }
    SnapshotReader reader(platform, file, role);
    std::string_view name;
    while (reader.next_block()) {
        const std::string& dir = reader.block_path();
        const std::string_view parent = parent_path(dir, style);
        if (!parent.empty() && parent.size() < dir.size()) {
            if (const auto found = wanted.find(parent); found != wanted.end()) {
                found->second.listing->subdirs.push_back(last_component(dir, style.separator));
            }
        }
        const auto found = wanted.find(dir);
        if (found == wanted.end()) {
            continue;
        }
        found->second.read = true;
        while (reader.next_name(name)) {
            found->second.listing->files.push_back(name);
        }
    }
    WalkListings listings;
    listings.reserve(wanted.size());
    for (auto& [dir, entry] : wanted) {
        if (entry.read) {
            // The walk wrote them in this order already; a file that did not is read as it is.
            if (!std::is_sorted(entry.listing->subdirs.begin(), entry.listing->subdirs.end())) {
                entry.listing->subdirs.sort_by_bytes();
            }
            listings.emplace(dir, std::move(entry.listing));
        }
    }
    return listings;
}

} // namespace arborin
