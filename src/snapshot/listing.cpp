/*
 * Reads an open directory through an EntrySink that sorts each entry, by its kind and hidden flag,
 * into a Listing's subdirectory or file list, then sorts both lists by bytes. ListingSink can also
 * drop the one subdirectory whose identity equals a given FileIdentity. SubdirectorySink keeps
 * only subdirectory names, using the same listed_as, so that its names agree with a full listing's
 * subdirs. An empty listing carries only its path.
 */
#include "snapshot/listing.h"

#include "platform/paths.h"

namespace arborin {

namespace {

// Which of a listing's lists takes an entry, if any.
enum class ListedAs { Nothing, Subdirectory, File };

ListedAs listed_as(EntryKind kind, bool hidden) {
    // Hidden wins over kind: a hidden directory is not listed as a subdirectory.
    if (hidden) {
        return ListedAs::Nothing;
    }
    switch (kind) {
    case EntryKind::Directory:
        return ListedAs::Subdirectory;
    case EntryKind::File:
    case EntryKind::Link:
        return ListedAs::File;
    // System entries fall through to Nothing, as do kinds this switch does not name.
    case EntryKind::System:
        break;
    }
    return ListedAs::Nothing;
}

// Sorts the entries of a listing into its lists as they are read, leaving out the
// subdirectory that is a given directory.
class ListingSink final : public EntrySink {
  public:
    ListingSink(Listing& listing, const DirectoryHandle& directory, const FileIdentity* left_out)
        : listing_(listing), directory_(directory), left_out_(left_out) {}

    void add(std::string_view name, EntryKind kind, bool hidden, std::uint64_t number) override {
        switch (listed_as(kind, hidden)) {
        case ListedAs::Subdirectory:
            if (!is_left_out(name, number)) {
                listing_.subdirs.push_back(name);
            }
            break;
        case ListedAs::File:
            listing_.files.push_back(name);
            break;
        case ListedAs::Nothing:
            break;
        }
    }

  private:
    // Where the listing tells no number (0), the entry itself is asked.
    bool is_left_out(std::string_view name, std::uint64_t number) const {
        // A nonzero number that differs from left_out's inode rules the entry out without a call;
        // 0 gives no hint, so such an entry goes on to the identity check.
        if (left_out_ == nullptr || (number != 0 && number != left_out_->inode)) {
            return false;
        }
        return directory_.entry_identity(name) == *left_out_;
    }

    Listing& listing_;
    const DirectoryHandle& directory_;
    const FileIdentity* left_out_;
};

// Keeps only the names a listing takes as subdirectories.
class SubdirectorySink final : public EntrySink {
  public:
    void add(std::string_view name, EntryKind kind, bool hidden, std::uint64_t) override {
        if (listed_as(kind, hidden) == ListedAs::Subdirectory) {
            names.push_back(name);
        }
    }
    NameList names;
};

} // namespace

ListingPtr read_listing(const Platform& platform, const std::string& path) {
    // The handle from open_directory lives only until this statement ends; the listing keeps names
    // alone.
    return read_listing(*platform.open_directory(path), path);
}

ListingPtr read_listing(const DirectoryHandle& directory, const std::string& path,
                        TakeIdentity take_identity, const FileIdentity* left_out) {
    auto listing = std::make_shared<Listing>();
    listing->path = path;
    if (take_identity == TakeIdentity::Yes) {
        listing->identity = directory.identity();
    }
    ListingSink sink(*listing, directory, left_out);
    directory.list_into(sink);
    // Sorting comes after the whole reading, since the sink appends in the order list_into reports
    // entries.
    listing->subdirs.sort_by_bytes();
    listing->files.sort_by_bytes();
    return listing;
}

NameList read_subdirectory_names(const DirectoryHandle& directory) {
    SubdirectorySink sink;
    directory.list_into(sink);
    sink.names.sort_by_bytes();
    // The names are moved out of the sink rather than copied.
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
