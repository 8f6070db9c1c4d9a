/*
 * Decides which entries of the data directory are the program's own, comparing names through
 * NameMatch keys built once. read hands the data directory's identity to read_listing, so that a
 * walk below the start drops it as a subdirectory, and strips own entries only when the start
 * itself is that directory.
 */
#include "snapshot/own_files.h"

#include "snapshot/archive.h"

namespace arborin {

// The keys are built with match_, which is declared before them and so is initialised first.
OwnFiles::OwnFiles(std::optional<FileIdentity> data_dir, std::string start, const Names& names,
                   NameMatch match)
    : data_dir_(data_dir), start_(std::move(start)), match_(std::move(match)),
      junk_key_(match_.key(names.junk_file)), ini_store_key_(match_.key(names.ini_store)),
      lock_key_(match_.key(kLockFileName)) {}

bool OwnFiles::is_scratch(std::string_view name) const {
    if (is_scratch_file_name(name)) {
        return true;
    }
    if (match_.by_bytes()) {
        return name == junk_key_ || name == lock_key_;
    }
    const std::string key = match_.key(name);
    return key == junk_key_ || key == lock_key_;
}

bool OwnFiles::is_own_file(std::string_view name) const {
    return has_archive_name(name) || is_scratch(name);
}

bool OwnFiles::is_own_subdirectory(std::string_view name) const {
    return match_.by_bytes() ? name == ini_store_key_ : match_.key(name) == ini_store_key_;
}

ListingPtr OwnFiles::without_own_entries(const ListingPtr& listing) const {
    // The shared listing is const, so the copy is filtered and the caller's listing stays as it
    // was.
    auto kept = std::make_shared<Listing>(*listing);
    kept->files.erase_if([this](std::string_view name) { return is_own_file(name); });
    kept->subdirs.erase_if([this](std::string_view name) { return is_own_subdirectory(name); });
    return kept;
}

ListingPtr OwnFiles::read(const DirectoryHandle& directory, const std::string& path,
                          TakeIdentity take_identity) const {
    const FileIdentity* data_dir = data_dir_ ? &*data_dir_ : nullptr;
    auto listing = read_listing(directory, path, take_identity, data_dir);
    // Only the start can be the data directory itself: below it, the listing of its parent
    // has left it out. The start was opened by its path and knows its identity already.
    if (data_dir != nullptr && path == start_ && directory.identity() == *data_dir) {
        return without_own_entries(listing);
    }
    return listing;
}

} // namespace arborin
