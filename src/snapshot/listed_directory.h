#pragma once

#include "snapshot/listing.h"

#include <cstdint>
#include <string>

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
    // Changes whenever what the list shows may have changed: another directory, a listing
    // read again or read for the first time. A window compares it with the one it showed.
    std::uint64_t revision() const { return revision_; }

  private:
    const Platform& platform_;
    std::string path_;
    mutable ListingPtr listing_;
    mutable std::uint64_t revision_ = 0;
};

// A directory's listing; one that cannot be read shows no entries.
ListingPtr read_or_empty(const Platform& platform, const std::string& path);

} // namespace arborin
