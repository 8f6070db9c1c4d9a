#include "snapshot/listing.h"

#include <algorithm>

namespace arborin {

ListingPtr read_listing(const Platform& platform, const std::string& path) {
    auto entries = platform.list_directory(path);
    auto listing = std::make_shared<Listing>();
    listing->path = path;
    for (auto& entry : entries) {
        if (entry.hidden) {
            continue;
        }
        switch (entry.kind) {
        case EntryKind::Directory:
            listing->subdirs.push_back(std::move(entry.name));
            break;
        case EntryKind::File:
        case EntryKind::Link:
            listing->files.push_back(std::move(entry.name));
            break;
        case EntryKind::System:
            break;
        }
    }
    // std::string compares by unsigned bytes: the same order as strcmp.
    std::sort(listing->subdirs.begin(), listing->subdirs.end());
    std::sort(listing->files.begin(), listing->files.end());
    return listing;
}

ListingPtr empty_listing(const std::string& path) {
    auto listing = std::make_shared<Listing>();
    listing->path = path;
    return listing;
}

std::string parent_path(const Platform& platform, const std::string& path) {
    if (platform.is_root(path)) {
        return path;
    }
    const char sep = platform.separator();
    const auto at = path.rfind(sep);
    if (at == std::string::npos) {
        return path;
    }
    std::string parent = path.substr(0, at);
    if (parent.empty() || platform.is_root(parent + sep)) {
        parent.push_back(sep);
    }
    return parent;
}

} // namespace arborin
