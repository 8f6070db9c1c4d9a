#include "snapshot/tree_walker.h"

#include "platform/paths.h"

#include <vector>

namespace arborin {

namespace {

// One level of the walk: the directory's listing and the next subdirectory to visit.
struct Level {
    ListingPtr listing;
    std::size_t next_child = 1;
};

} // namespace

void walk_tree(const std::string& start, int max_depth, char sep, const DirectoryReader& read,
               TreeVisitor& visitor) {
    std::vector<Level> levels;
    levels.reserve(static_cast<std::size_t>(max_depth) + 1);
    levels.push_back({read(start)});
    visitor.entered(levels.back().listing, 0);
    while (!levels.empty()) {
        Level& here = levels.back();
        const auto depth = static_cast<int>(levels.size()) - 1;
        const auto& subdirs = here.listing->subdirs;
        if (here.next_child <= subdirs.size()) {
            const std::string child =
                join_path(here.listing->path, subdirs[here.next_child - 1], sep);
            if (depth == max_depth) {
                throw FileServiceError(child, "the tree goes deeper than " +
                                                  std::to_string(max_depth) +
                                                  " levels below its start: " + child);
            }
            levels.push_back({read(child)});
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
