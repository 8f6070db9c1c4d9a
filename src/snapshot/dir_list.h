#pragma once

#include "snapshot/listing.h"

#include <functional>
#include <string>
#include <string_view>

namespace arborin {

// The directory list Dir1: the open directory, its ancestors and its subdirectories.
// Writing the path opens the directory and raises on_change before the write returns,
// whenever the path changes.
class DirList {
public:
    explicit DirList(const Platform& platform);

    // Stands on a directory without raising on_change: the list's first directory at start.
    // A directory that cannot be read shows no entries.
    void start_at(const std::string& path);

    const std::string& path() const { return listing_->path; }
    // Opens a directory. Throws FileServiceError when it cannot be read; nothing changes then.
    void set_path(const std::string& path);
    // Opens a directory from a listing already read (the walker's way, which reads each
    // directory once).
    void open(ListingPtr listing);
    void refresh();

    // -1 is the open directory; -2, -3, ... its ancestors up to the root; 0 to
    // list_count() - 1 its subdirectories.
    int list_index() const { return list_index_; }
    void set_list_index(int index) { list_index_ = index; }
    std::size_t list_count() const { return listing_->subdirs.size(); }
    // The full path of an entry; an index outside the list gives the empty string.
    std::string list(int index) const;
    // How many entries stand above the subdirectories: the open directory and its ancestors.
    int ancestor_count() const;

    const Listing& listing() const { return *listing_; }
    const ListingPtr& shared_listing() const { return listing_; }

    std::function<void()> on_change;

private:
    const Platform& platform_;
    ListingPtr listing_;
    int list_index_ = -1;
};

// The file list File1: the files of one directory that match its pattern.
class FileList {
public:
    explicit FileList(const Platform& platform);

    void start_at(const std::string& path);

    const std::string& path() const { return listing_->path; }
    // Lists a directory's files. Throws FileServiceError when it cannot be read.
    void set_path(const std::string& path);
    // Shows the files of a listing already read.
    void show(ListingPtr listing);
    void refresh();

    const std::string& pattern() const { return pattern_; }
    void set_pattern(std::string pattern);

    std::size_t list_count() const;
    // A bare file name; index from 0 to list_count() - 1.
    const std::string& list(std::size_t index) const;

private:
    void apply_pattern();

    const Platform& platform_;
    ListingPtr listing_;
    std::string pattern_ = "*.*";
    bool matches_all_ = true;
    std::vector<std::size_t> matches_; // indexes into the listing's files, unless matches_all_
};

// A file pattern as the file list understands it: '*' and '?' wildcards, letters compared
// without regard to case; "*.*" matches every name, with or without a point.
bool matches_pattern(std::string_view pattern, std::string_view name);

} // namespace arborin
