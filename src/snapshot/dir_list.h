#pragma once

#include "snapshot/listing.h"

#include <functional>
#include <string>
#include <string_view>

namespace arborin {

// The directory a list stands on and its listing. The listing may be read later, when an
// entry is first asked for: a check that only shows where it is never reads it.
class ListedDirectory {
  public:
    explicit ListedDirectory(const Platform& platform) : platform_(platform) {}

    const std::string& path() const { return path_; }
    void set(ListingPtr listing);
    void set_unread(std::string path);
    // The listing; one that cannot be read when first asked for shows no entries.
    const ListingPtr& get() const;
    bool is_read() const { return listing_ != nullptr; }

  private:
    const Platform& platform_;
    std::string path_;
    mutable ListingPtr listing_;
};

// The directory list Dir1: the open directory, its ancestors and its subdirectories.
// Writing the path opens the directory and raises on_change before the write returns,
// whenever the path changes.
class DirList {
  public:
    explicit DirList(const Platform& platform);

    // Stands on a directory without raising on_change: the list's first directory at start.
    // A directory that cannot be read shows no entries.
    void start_at(const std::string& path);

    const std::string& path() const { return current_.path(); }
    // Opens a directory. Throws FileServiceError when it cannot be read; nothing changes then.
    void set_path(const std::string& path);
    // Opens a directory from a listing already read (the walker's way, which reads each
    // directory once).
    void open(ListingPtr listing);
    // Opens a directory only to show it: its entries are read when first asked for.
    void open_to_show(const std::string& path);
    void refresh();

    // -1 is the open directory; -2, -3, ... its ancestors up to the root; 0 to
    // list_count() - 1 its subdirectories.
    int list_index() const { return list_index_; }
    void set_list_index(int index) { list_index_ = index; }
    std::size_t list_count() const { return listing().subdirs.size(); }
    // The full path of an entry; an index outside the list gives the empty string.
    std::string list(int index) const;
    // How many entries stand above the subdirectories: the open directory and its ancestors.
    int ancestor_count() const;
    // How the paths of the entries are spelled.
    PathStyle path_style() const { return platform_.path_style(); }

    const Listing& listing() const { return *current_.get(); }
    const ListingPtr& shared_listing() const { return current_.get(); }
    // False while the open directory's entries have not been read: asking for them reads.
    bool is_read() const { return current_.is_read(); }

    std::function<void()> on_change;

  private:
    void change_to(const std::string& old_path);

    const Platform& platform_;
    ListedDirectory current_;
    int list_index_ = -1;
};

// The file list File1: the files of one directory that match its pattern.
class FileList {
  public:
    explicit FileList(const Platform& platform);

    void start_at(const std::string& path);

    const std::string& path() const { return current_.path(); }
    // Lists a directory's files. Throws FileServiceError when it cannot be read.
    void set_path(const std::string& path);
    // Shows the files of a listing already read.
    void show(ListingPtr listing);
    // Shows a directory whose files are read when first asked for.
    void show_unread(const std::string& path);
    void refresh();

    const std::string& pattern() const { return pattern_; }
    void set_pattern(std::string pattern);

    std::size_t list_count() const;
    // False while the directory's files have not been read: asking for them reads.
    bool is_read() const { return current_.is_read(); }
    // A bare file name; index from 0 to list_count() - 1.
    const std::string& list(std::size_t index) const;

  private:
    const std::vector<std::size_t>& matches() const;

    const Platform& platform_;
    ListedDirectory current_;
    std::string pattern_ = "*.*";
    bool matches_all_ = true;
    mutable bool matches_ready_ = false;
    mutable std::vector<std::size_t> matches_; // indexes of matching files, unless all match
};

// A file pattern as the file list understands it: '*' and '?' wildcards, letters compared
// without regard to case; "*.*" matches every name, with or without a point.
bool matches_pattern(std::string_view pattern, std::string_view name);

} // namespace arborin
