#pragma once

#include "snapshot/listed_directory.h"

#include <functional>
#include <string>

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
    // Changes whenever the entries shown may have changed (the highlight aside).
    std::uint64_t revision() const { return current_.revision(); }

    std::function<void()> on_change;

  private:
    void change_to(const std::string& old_path);

    const Platform& platform_;
    ListedDirectory current_;
    int list_index_ = -1;
};

} // namespace arborin
