#pragma once

#include "snapshot/listing.h"

#include <future>
#include <string>

namespace arborin::shell {

// Reads a directory the lists show unread on a thread of its own, one at a time, so that a
// running command does not wait while a large directory is read only to be shown. The lists
// take the listing at a later frame, if they still stand on that directory.
class ShownDirectoryReader {
  public:
    explicit ShownDirectoryReader(const Platform& platform) : platform_(platform) {}
    ~ShownDirectoryReader();
    ShownDirectoryReader(const ShownDirectoryReader&) = delete;
    ShownDirectoryReader& operator=(const ShownDirectoryReader&) = delete;

    // The directory's listing once read; until then nullptr, and a reading is started unless
    // another one is under way. A directory that cannot be read gives an empty listing.
    ListingPtr poll(const std::string& path);
    // The directory's listing now: the reading under way when it is of this directory, else a
    // reading of its own.
    ListingPtr read_now(const std::string& path);
    // A reading under way may have seen the disk before the command changed it: its listing
    // is not given out.
    void forget_reading();

  private:
    // The listing of the reading under way, waiting for it; nullptr when it was forgotten.
    ListingPtr finish_reading();

    const Platform& platform_;
    std::future<ListingPtr> reading_;
    std::string reading_path_;
    bool forgotten_ = false;
};

// Reads a directory for the lists; one that cannot be read shows no entries.
ListingPtr read_listing_to_show(const Platform& platform, const std::string& path);

} // namespace arborin::shell
