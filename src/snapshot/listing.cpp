#include "snapshot/listing.h"

#include "platform/paths.h"

namespace arborin {

namespace {

// Sorts the entries of a listing into its lists as they are read.
class ListingSink final : public EntrySink {
  public:
    explicit ListingSink(Listing& listing) : listing_(listing) {}

    void add(std::string_view name, EntryKind kind, bool hidden) override {
        if (hidden) {
            return;
        }
        switch (kind) {
        case EntryKind::Directory:
            listing_.subdirs.push_back(name);
            break;
        case EntryKind::File:
        case EntryKind::Link:
            listing_.files.push_back(name);
            break;
        case EntryKind::System:
            break;
        }
    }

  private:
    Listing& listing_;
};

} // namespace

ListingPtr read_listing(const Platform& platform, const std::string& path) {
    return read_listing(*platform.open_directory(path), path);
}

ListingPtr read_listing(const DirectoryHandle& directory, const std::string& path,
                        TakeIdentity take_identity) {
    auto listing = std::make_shared<Listing>();
    listing->path = path;
    if (take_identity == TakeIdentity::Yes) {
        listing->identity = directory.identity();
    }
    ListingSink sink(*listing);
    directory.list_into(sink);
    listing->subdirs.sort_by_bytes();
    listing->files.sort_by_bytes();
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
