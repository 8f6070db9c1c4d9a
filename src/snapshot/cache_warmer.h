#pragma once

#include "platform/platform.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace arborin {

// Where a walk stands: for each directory on its path below the start, the directory's place
// among its parent's subdirectories, counted from 1. The walk moves it; another thread may
// read it meanwhile and see it a step behind, which costs that reader only a directory read
// in vain or one left to the walk.
class WalkPosition {
  public:
    explicit WalkPosition(int max_depth) : places_(static_cast<std::size_t>(max_depth) + 1) {}

    // The walk enters the place-th subdirectory of the directory it stands in, at depth.
    void step_down(int depth, std::uint32_t place) {
        places_[static_cast<std::size_t>(depth) - 1].store(place, std::memory_order_relaxed);
        depth_.store(depth, std::memory_order_relaxed);
    }
    // The walk is back at depth.
    void step_up(int depth) { depth_.store(depth, std::memory_order_relaxed); }

    // Whether the walk is done with the directory at these places: it has entered it and
    // left it behind. A directory on the walk's path or ahead of it is not done.
    bool done_with(std::span<const std::uint32_t> places) const;

  private:
    std::vector<std::atomic<std::uint32_t>> places_;
    std::atomic<int> depth_{0};
};

// Reads the directories of a tree that a walk will reach last, on a thread of its own,
// while the walk goes on: from the last subdirectory backwards, until it meets the walk.
// Its readings are thrown away; what they leave behind is the system's cache, so that the
// walk finds those directories there instead of waiting for the disk, and the two threads
// wait for two parts of the tree at once. It never changes what the walk reads or tells:
// the walk reads every directory itself.
//
// What cannot be read here is left alone: the walk meets it and tells it.
class CacheWarmer {
  public:
    // Starts at once; when no thread can be started, does nothing.
    CacheWarmer(const Platform& platform, std::string start, int max_depth,
                const WalkPosition& walk);
    // Stops at the next directory and waits for the one being read.
    ~CacheWarmer() = default;
    CacheWarmer(const CacheWarmer&) = delete;
    CacheWarmer& operator=(const CacheWarmer&) = delete;

    bool running() const { return thread_.joinable(); }
    // Waits until the warmer has met the walk or read the whole tree; the directories it read.
    std::size_t finish();

  private:
    void run(const std::stop_token& stop);

    const Platform& platform_;
    const std::string start_;
    const int max_depth_;
    const WalkPosition& walk_;
    std::size_t directories_read_ = 0;
    // Last: joined before anything above goes.
    std::jthread thread_;
};

// Tells, from how often the walking thread has had to wait for the system, whether the
// walk is reading its directories from the disk rather than the cache: then a cache warmer
// pays. It asks the platform once every so many directories, which costs next to nothing.
class DiskWaits {
  public:
    explicit DiskWaits(const Platform& platform);
    // Called once per directory the walk reads.
    bool walk_waits_for_disk();

  private:
    static constexpr unsigned kDirectoriesPerLook = 64;
    // Reading from the cache the walk hardly ever waits; reading from the disk it waits for
    // one directory in a few.
    static constexpr std::uint64_t kWaitsForDisk = 16;

    const Platform& platform_;
    unsigned directories_ = 0;
    std::uint64_t waits_at_last_look_ = 0;
    bool known_ = false;
};

} // namespace arborin
