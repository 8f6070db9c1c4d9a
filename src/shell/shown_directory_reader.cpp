/*
 * Reads a directory for the lists, either at once or on one background task that poll checks
 * without blocking. Both poll and read_now finish any reading under way before they start another,
 * so at most one reading runs at a time. A reading's listing is given out only when its path is
 * the one asked for and forget_reading was not called after the reading began.
 */
#include "shell/shown_directory_reader.h"

#include <chrono>

namespace arborin::shell {

ListingPtr read_listing_to_show(const Platform& platform, const std::string& path) {
    try {
        return read_listing(platform, path);
    } catch (const FileServiceError&) {
        return empty_listing(path);
    }
}

ShownDirectoryReader::~ShownDirectoryReader() {
    // The task captures this, so waiting here keeps it from outliving the reader and its members.
    if (reading_.valid()) {
        reading_.wait();
    }
}

ListingPtr ShownDirectoryReader::poll(const std::string& path) {
    if (reading_.valid()) {
        if (reading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return nullptr;
        }
        const bool wanted = reading_path_ == path;
        ListingPtr listing = finish_reading();
        if (wanted && listing != nullptr) {
            return listing;
        }
    }
    reading_path_ = path;
    // A reading begun now starts after any disk change already announced, so its listing may be
    // given out.
    forgotten_ = false;
    reading_ = std::async(std::launch::async,
                          [this, path] { return read_listing_to_show(platform_, path); });
    return nullptr;
}

ListingPtr ShownDirectoryReader::read_now(const std::string& path) {
    if (reading_.valid()) {
        const bool wanted = reading_path_ == path;
        ListingPtr listing = finish_reading();
        if (wanted && listing != nullptr) {
            return listing;
        }
    }
    return read_listing_to_show(platform_, path);
}

void ShownDirectoryReader::forget_reading() {
    forgotten_ = true;
}

ListingPtr ShownDirectoryReader::finish_reading() {
    ListingPtr listing = reading_.get();
    return forgotten_ ? nullptr : listing;
}

} // namespace arborin::shell
