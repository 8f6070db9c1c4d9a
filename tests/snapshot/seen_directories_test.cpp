/*
 * Checks that SeenDirectories keeps a listing only if it has at least kKeptListingEntries files.
 * Kept listings are found again by path, and keeping stops once their total bytes would pass
 * kKeptListingBytes.
 */
#include "snapshot/seen_directories.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace arborin {
namespace {

// Builds a listing at path with files named file-0, file-1 and so on, as many as asked.
ListingPtr listing_of(const std::string& path, std::size_t files) {
    auto listing = std::make_shared<Listing>();
    listing->path = path;
    for (std::size_t i = 0; i < files; ++i) {
        listing->files.push_back("file-" + std::to_string(i));
    }
    return listing;
}

// Only large listings are kept, and only as many as the bound allows.
TEST(SeenDirectories, KeepsLargeListingsUpToItsBound) {
    constexpr std::size_t kLarge = SeenDirectories::kKeptListingEntries;
    SeenDirectories seen;
    // One entry short of the threshold is not kept, while exactly the threshold is.
    seen.keep_if_large(listing_of("/t/small", kLarge - 1));
    const ListingPtr large = listing_of("/t/large", kLarge);
    seen.keep_if_large(large);
    EXPECT_EQ(seen.kept_listing("/t/small"), nullptr);
    EXPECT_EQ(seen.kept_listing("/t/large"), large);

    // Listings are kept until the next would pass the bound.
    std::size_t kept_bytes = large->bytes();
    // The loop ends at the first listing refused. The checks require that the refusal comes only
    // when adding it would pass the byte bound, and that the kept total never passes it before
    // then.
    for (std::size_t i = 0;; ++i) {
        const ListingPtr next = listing_of("/t/d" + std::to_string(i), kLarge);
        seen.keep_if_large(next);
        if (seen.kept_listing(next->path) == nullptr) {
            EXPECT_GT(kept_bytes + next->bytes(), SeenDirectories::kKeptListingBytes);
            break;
        }
        kept_bytes += next->bytes();
        ASSERT_LE(kept_bytes, SeenDirectories::kKeptListingBytes);
    }
}

} // namespace
} // namespace arborin
