#include "snapshot/tree_walker.h"

#include "platform/paths.h"

#include <vector>

namespace arborin {

namespace {

// One level of the walk: the open directory, its listing and the next subdirectory to visit.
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

} // namespace

void walk_tree(const Platform& platform, const std::string& start, int max_depth,
               const DirectoryReader& read, TreeVisitor& visitor) {
    const char sep = platform.separator();
    std::vector<Level> levels;
    levels.reserve(static_cast<std::size_t>(max_depth) + 1);
    auto root = platform.open_directory(start);
    auto root_listing = read(*root, start);
    levels.push_back({std::move(root), std::move(root_listing)});
    visitor.entered(levels.back().listing, 0);
    while (!levels.empty()) {
        Level& here = levels.back();
        const auto depth = static_cast<int>(levels.size()) - 1;
        const auto& subdirs = here.listing->subdirs;
        if (here.next_child <= subdirs.size()) {
            const std::string_view name = subdirs[here.next_child - 1];
            const std::string child = join_path(here.listing->path, name, sep);
            if (depth == max_depth) {
                throw FileServiceError(child, "the tree goes deeper than " +
                                                  std::to_string(max_depth) +
                                                  " levels below its start: " + child);
            }
            auto handle = open_child(*here.handle, name, child);
            auto listing = read(*handle, child);
            levels.push_back({std::move(handle), std::move(listing)});
            visitor.entered(levels.back().listing, depth + 1);
            continue;
        }
        levels.pop_back();
        if (!levels.empty()) {
            Level& parent = levels.back();
            ++parent.next_child;
            visitor.returned(parent.listing, depth - 1, parent.next_child);
        }
    }
}

} // namespace arborin
