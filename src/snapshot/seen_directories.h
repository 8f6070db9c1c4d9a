#pragma once

#include "platform/platform.h"
#include "snapshot/listing.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace arborin {

// Which directory stood at each path a walk wrote into its snapshot. A check that deletes
// on the snapshot's word deletes only in directories that are still the ones it saw.
//
// It also keeps the listings of the walk's large directories, up to a bound, so that the
// check shows such a directory again without reading it a second time.
class SeenDirectories {
  public:
    // A directory with at least this many entries is worth keeping; together the kept
    // listings take at most this many bytes.
    static constexpr std::size_t kKeptListingEntries = 1000;
    static constexpr std::size_t kKeptListingBytes = std::size_t{16} << 20;

    void record(const std::string& path, FileIdentity identity) {
        identities_.insert_or_assign(path, identity);
    }
    std::optional<FileIdentity> find(const std::string& path) const {
        const auto found = identities_.find(path);
        if (found == identities_.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    bool empty() const { return identities_.empty(); }

    // Keeps the listing when it is large and the bound allows.
    void keep_if_large(const ListingPtr& listing) {
        if (listing->subdirs.size() + listing->files.size() < kKeptListingEntries ||
            kept_bytes_ + listing->bytes() > kKeptListingBytes) {
            return;
        }
        kept_bytes_ += listing->bytes();
        kept_.insert_or_assign(listing->path, listing);
    }
    // The listing kept for the path, or nullptr.
    ListingPtr kept_listing(const std::string& path) const {
        const auto found = kept_.find(path);
        return found == kept_.end() ? nullptr : found->second;
    }

  private:
    std::unordered_map<std::string, FileIdentity> identities_;
    std::unordered_map<std::string, ListingPtr> kept_;
    std::size_t kept_bytes_ = 0;
};

} // namespace arborin
