#include "snapshot/listing.h"

#include "platform/paths.h"

#include <algorithm>
#include <cstdint>

namespace arborin {

namespace {

// The first eight bytes of a name as a number that orders like the bytes themselves.
std::uint64_t leading_bytes(const std::string& name) {
    std::uint64_t head = 0;
    const std::size_t n = std::min<std::size_t>(name.size(), 8);
    for (std::size_t i = 0; i < 8; ++i) {
        head <<= 8;
        if (i < n) {
            head |= static_cast<unsigned char>(name[i]);
        }
    }
    return head;
}

// Sorts names by their bytes, as strcmp orders them. Names in one directory often share long
// beginnings; comparing the leading bytes as one number first settles most comparisons
// without a call to memcmp.
void sort_by_bytes(std::vector<std::string>& names) {
    struct Key {
        std::uint64_t head;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        keys.push_back({leading_bytes(names[i]), i});
    }
    std::sort(keys.begin(), keys.end(), [&names](const Key& a, const Key& b) {
        return a.head != b.head ? a.head < b.head : names[a.index] < names[b.index];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Key& key : keys) {
        sorted.push_back(std::move(names[key.index]));
    }
    names = std::move(sorted);
}

} // namespace

ListingPtr read_listing(const Platform& platform, const std::string& path) {
    return read_listing(*platform.open_directory(path), path);
}

ListingPtr read_listing(const DirectoryHandle& directory, const std::string& path) {
    auto entries = directory.list();
    auto listing = std::make_shared<Listing>();
    listing->path = path;
    listing->identity = directory.identity();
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
    sort_by_bytes(listing->subdirs);
    sort_by_bytes(listing->files);
    return listing;
}

ListingPtr empty_listing(const std::string& path) {
    auto listing = std::make_shared<Listing>();
    listing->path = path;
    return listing;
}

std::string parent_path(const Platform& platform, const std::string& path) {
    return std::string(parent_path(path, platform.path_style()));
}

} // namespace arborin
