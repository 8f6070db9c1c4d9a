#include "snapshot/cache_warmer.h"

#include "snapshot/listing.h"

#include <exception>
#include <system_error>

namespace arborin {

namespace {

struct WarmedLevel {
    std::unique_ptr<DirectoryHandle> handle;
    NameList subdirs;
    std::size_t left = 0; // the subdirectories not yet taken, from the last one backwards
};

// A directory's subdirectories as the walk's listing has them, so that the warmer's places
// are the walk's.
WarmedLevel read_level(std::unique_ptr<DirectoryHandle> handle) {
    NameList subdirs = read_subdirectory_names(*handle);
    const std::size_t count = subdirs.size();
    return {std::move(handle), std::move(subdirs), count};
}

} // namespace

bool WalkPosition::done_with(std::span<const std::uint32_t> places) const {
    const auto depth = static_cast<std::size_t>(depth_.load(std::memory_order_relaxed));
    for (std::size_t i = 0; i < places.size() && i < depth; ++i) {
        const std::uint32_t walk_place = places_[i].load(std::memory_order_relaxed);
        if (places[i] != walk_place) {
            return places[i] < walk_place;
        }
    }
    return false;
}

CacheWarmer::CacheWarmer(const Platform& platform, std::string start, int max_depth,
                         const WalkPosition& walk)
    : platform_(platform), start_(std::move(start)), max_depth_(max_depth), walk_(walk) {
    try {
        thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
    } catch (const std::system_error&) {
        // No thread to be had: the walk reads as it would without.
    }
}

std::size_t CacheWarmer::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
    return directories_read_;
}

void CacheWarmer::run(const std::stop_token& stop) {
    std::vector<WarmedLevel> levels;
    std::vector<std::uint32_t> places; // where the directory about to be read stands
    try {
        levels.push_back(read_level(platform_.open_directory(start_)));
        ++directories_read_;
        while (!levels.empty() && !stop.stop_requested()) {
            WarmedLevel& here = levels.back();
            places.resize(levels.size() - 1);
            if (here.left == 0) {
                levels.pop_back();
                continue;
            }
            const std::string_view name = here.subdirs[--here.left];
            places.push_back(static_cast<std::uint32_t>(here.left + 1));
            // The walk has left this directory behind, and all that is left here comes before
            // it in walk order: the warmer has met the walk.
            if (walk_.done_with(places)) {
                return;
            }
            if (static_cast<int>(levels.size()) > max_depth_) {
                continue;
            }
            auto opened =
                here.handle->open_subdirectory(name, DirectoryHandle::MountPoints::Entered);
            if (!opened.handle) {
                continue;
            }
            try {
                levels.push_back(read_level(std::move(opened.handle)));
                ++directories_read_;
            } catch (const std::exception&) {
                // Unreadable here, unreadable to the walk, which tells it.
            }
        }
    } catch (...) {
        // The start itself, or memory, failed: the walk reads without help and tells what
        // it meets. Nothing is lost but time.
    }
}

DiskWaits::DiskWaits(const Platform& platform) : platform_(platform) {
    if (const auto waits = platform_.thread_waits()) {
        waits_at_last_look_ = *waits;
        known_ = true;
    }
}

bool DiskWaits::walk_waits_for_disk() {
    if (!known_ || ++directories_ < kDirectoriesPerLook) {
        return false;
    }
    directories_ = 0;
    const auto waits = platform_.thread_waits();
    if (!waits) {
        return false;
    }
    const std::uint64_t since = *waits - waits_at_last_look_;
    waits_at_last_look_ = *waits;
    return since >= kWaitsForDisk;
}

} // namespace arborin
