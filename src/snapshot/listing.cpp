#include "snapshot/listing.h"

#include "platform/paths.h"

namespace arborin {

namespace {

// Which of a listing's lists takes an entry, if any.
enum class ListedAs { Nothing, Subdirectory, File };

ListedAs listed_as(EntryKind kind, bool hidden) {
    if (hidden) {
        return ListedAs::Nothing;
    }
    switch (kind) {
    case EntryKind::Directory:
        return ListedAs::Subdirectory;
    case EntryKind::File:
    case EntryKind::Link:
        return ListedAs::File;
    case EntryKind::System:
        break;
    }
    return ListedAs::Nothing;
}

// Sorts the entries of a listing into its lists as they are read.
class ListingSink final : public EntrySink {
  public:
    explicit ListingSink(Listing& listing) : listing_(listing) {}

    void add(std::string_view name, EntryKind kind, bool hidden) override {
        switch (listed_as(kind, hidden)) {
        case ListedAs::Subdirectory:
            listing_.subdirs.push_back(name);
            break;
        case ListedAs::File:
            listing_.files.push_back(name);
            break;
        case ListedAs::Nothing:
            break;
        }
    }

  private:
    Listing& listing_;
};

// Keeps only the names a listing takes as subdirectories.
class SubdirectorySink final : public EntrySink {
  public:
    void add(std::string_view name, EntryKind kind, bool hidden) override {
        if (listed_as(kind, hidden) == ListedAs::Subdirectory) {
            names.push_back(name);
        }
    }
    NameList names;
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

NameList read_subdirectory_names(const DirectoryHandle& directory) {
    SubdirectorySink sink;
    directory.list_into(sink);
    sink.names.sort_by_bytes();
    return std::move(sink.names);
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
