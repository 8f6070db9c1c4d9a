/*
 * Keeps a directory's path and a listing that get reads on first use; a new directory, an unread
 * reset and that first read each bump the revision.
 */
#include "snapshot/listed_directory.h"

namespace arborin {

ListingPtr read_or_empty(const Platform& platform, const std::string& path) {
    try {
        return read_listing(platform, path);
    } catch (const FileServiceError&) {
        return empty_listing(path);
    }
}

void ListedDirectory::set(ListingPtr listing) {
    path_ = listing->path;
    listing_ = std::move(listing);
    ++revision_;
}

void ListedDirectory::set_unread(std::string path) {
    path_ = std::move(path);
    listing_.reset();
    ++revision_;
}

const ListingPtr& ListedDirectory::get() const {
    if (!listing_) {
        // A FileServiceError here leaves an empty listing, so get returns a listing either way.
        listing_ = read_or_empty(platform_, path_);
        ++revision_;
    }
    return listing_;
}

} // namespace arborin
