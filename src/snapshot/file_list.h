#pragma once

#include "snapshot/listed_directory.h"

#include <string>
#include <vector>

namespace arborin {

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
    // Changes whenever the files shown may have changed; a new pattern included.
    std::uint64_t revision() const { return current_.revision() + pattern_revision_; }
    // A bare file name; index from 0 to list_count() - 1.
    std::string_view list(std::size_t index) const;

  private:
    const std::vector<std::size_t>& matches() const;

    const Platform& platform_;
    ListedDirectory current_;
    std::string pattern_ = "*.*";
    bool matches_all_ = true;
    mutable bool matches_ready_ = false;
    std::uint64_t pattern_revision_ = 0;
    mutable std::vector<std::size_t> matches_; // indexes of matching files, unless all match
};

} // namespace arborin
