#include "snapshot/tree_walker.h"

#include "platform/paths.h"
#include "snapshot/cache_warmer.h"

#include <optional>
#include <vector>

namespace arborin {

namespace {

// One level of the walk: its listing, the next subdirectory to visit and, where the
// directories are read, the open directory.
struct Level {
    std::unique_ptr<DirectoryHandle> handle;
    ListingPtr listing;
    std::size_t next_child = 1;
};

// Opens a subdirectory relative to its open parent, entering a mount point like any other
// directory: the walk records the tree as it is seen from its start.
std::unique_ptr<DirectoryHandle> open_child(const DirectoryHandle& parent, std::string_view name,
                                            const std::string& path) {
    auto opened = parent.open_subdirectory(name, DirectoryHandle::MountPoints::Entered);
    if (!opened.handle) {
        throw FileServiceError(path, opened.error, "cannot open directory");
    }
    return std::move(opened.handle);
}

Level read_child(const Level& parent, std::string_view name, char sep,
                 const DirectoryReader& read) {
    const std::string path = join_path(parent.listing->path, name, sep);
    auto handle = open_child(*parent.handle, name, path);
    auto listing = read(*handle, path);
    return {std::move(handle), std::move(listing)};
}

// The order of a walk, whoever reads its directories: descend(parent, name) gives the level
// of a subdirectory, which the walk enters at once. A position given moves with the walk.
template <class Descend>
void walk_levels(Level root, int max_depth, char sep, Descend descend, TreeVisitor& visitor,
                 WalkPosition* position = nullptr) {
    std::vector<Level> levels;
    levels.reserve(static_cast<std::size_t>(max_depth) + 1);
    levels.push_back(std::move(root));
    visitor.entered(levels.back().listing, 0);
    while (!levels.empty()) {
        Level& here = levels.back();
        const auto depth = static_cast<int>(levels.size()) - 1;
        const auto& subdirs = here.listing->subdirs;
        if (here.next_child <= subdirs.size()) {
            const std::string_view name = subdirs[here.next_child - 1];
            if (depth == max_depth) {
                const std::string child = join_path(here.listing->path, name, sep);
                throw FileServiceError(child, "the tree goes deeper than " +
                                                  std::to_string(max_depth) +
                                                  " levels below its start: " + child);
            }
            if (position != nullptr) {
                position->step_down(depth + 1, static_cast<std::uint32_t>(here.next_child));
            }
            levels.push_back(descend(here, name));
            visitor.entered(levels.back().listing, depth + 1);
            continue;
        }
        levels.pop_back();
        if (position != nullptr && depth > 0) {
            position->step_up(depth - 1);
        }
        if (!levels.empty()) {
            Level& parent = levels.back();
            ++parent.next_child;
            visitor.returned(parent.listing, depth - 1, parent.next_child);
        }
    }
}

} // namespace

void walk_tree(const Platform& platform, const std::string& start, int max_depth,
               const DirectoryReader& read, TreeVisitor& visitor) {
    const char sep = platform.separator();
    auto root = platform.open_directory(start);
    auto root_listing = read(*root, start);
    // Once the walk finds itself waiting for the disk, a warmer reads the far end of the tree
    // meanwhile. Declared before the warmer, the position outlives it; the warmer is stopped
    // and joined however the walk ends.
    WalkPosition position(max_depth);
    DiskWaits waits(platform);
    std::optional<CacheWarmer> warmer;
    walk_levels(
        Level{std::move(root), std::move(root_listing)}, max_depth, sep,
        [&](const Level& parent, std::string_view name) {
            if (!warmer && waits.walk_waits_for_disk()) {
                warmer.emplace(platform, start, max_depth, position);
            }
            return read_child(parent, name, sep, read);
        },
        visitor, &position);
}

} // namespace arborin
