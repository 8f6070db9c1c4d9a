#include "snapshot/cache_warmer.h"
#include "snapshot/tree_walker.h"
#include "support/forwarding_platform.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

constexpr int kDepthLimit = 20;

// The real platform, telling the waits the test sets (or none), and counting how often each
// directory is opened by its path, from any thread.
class WaitingPlatform final : public ForwardingPlatform {
  public:
    WaitingPlatform() : ForwardingPlatform(native_) {}

    // Each question about the waits finds this many more than the last one did.
    void set_waits_per_question(std::optional<std::uint64_t> waits) { step_ = waits; }
    std::optional<std::uint64_t> thread_waits() const override {
        if (!step_) {
            return std::nullopt;
        }
        waits_ += *step_;
        return waits_;
    }

    int opens_of(const std::string& path) const {
        const std::lock_guard lock(mutex_);
        const auto found = opens_.find(path);
        return found == opens_.end() ? 0 : found->second;
    }
    std::unique_ptr<DirectoryHandle> open_directory(const std::string& path) const override {
        {
            const std::lock_guard lock(mutex_);
            ++opens_[path];
        }
        return native_.open_directory(path);
    }

  private:
    NativePlatform native_;
    std::optional<std::uint64_t> step_;
    mutable std::uint64_t waits_ = 0;
    mutable std::mutex mutex_;
    mutable std::map<std::string, int> opens_;
};

// The warmer reads, from the last subdirectory backwards, everything the walk has not left
// behind, and no deeper than the walk may go.
TEST(CacheWarmer, ReadsWhatTheWalkHasStillToReachAndStopsWhereItMeetsTheWalk) {
    TempDir dir;
    make_tree(dir.path(), {"a/a1/", "a/a2/f.txt", "b/", "c/c1/", "top.txt"});
    struct Case {
        const char* walk_at;
        std::vector<std::uint32_t> places; // the walk's position: a is 1, a/a2 is 1 2
        int max_depth;
        std::size_t read; // the start included
    };
    const Case cases[] = {
        {"at the start", {}, kDepthLimit, 7},
        {"in b", {2}, kDepthLimit, 4},       // the start, c, c/c1, b
        {"in a/a2", {1, 2}, kDepthLimit, 6}, // and a, a/a2, but not a/a1, which it left
        {"in a/a1", {1, 1}, kDepthLimit, 7},
        {"in c/c1", {3, 1}, kDepthLimit, 3}, // the start, c, c/c1
        {"at the start, one level deep", {}, 1, 4},
    };
    const WaitingPlatform platform;
    for (const Case& c : cases) {
        WalkPosition walk(kDepthLimit);
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            walk.step_down(static_cast<int>(i) + 1, c.places[i]);
        }
        CacheWarmer warmer(platform, dir.str(), c.max_depth, walk);
        ASSERT_TRUE(warmer.running());
        EXPECT_EQ(warmer.finish(), c.read) << c.walk_at;
    }
}

TEST(CacheWarmer, LeavesAnUnreadableStartToTheWalk) {
    TempDir dir;
    const WaitingPlatform platform;
    const WalkPosition walk(kDepthLimit);
    CacheWarmer warmer(platform, dir.str() + "/missing", kDepthLimit, walk);
    EXPECT_EQ(warmer.finish(), 0U);
}

// Waits are counted over a run of directories, and only where the system counts them.
TEST(DiskWaits, TellsAWalkThatWaitsOftenOverARunOfDirectories) {
    struct Case {
        std::optional<std::uint64_t> waits_per_run;
        bool waits_for_disk;
    };
    const Case cases[] = {{std::nullopt, false}, {0, false}, {15, false}, {16, true}};
    for (const Case& c : cases) {
        WaitingPlatform platform;
        platform.set_waits_per_question(c.waits_per_run);
        DiskWaits waits(platform);
        bool told = false;
        for (int directory = 0; directory < 64 * 3; ++directory) {
            told = waits.walk_waits_for_disk() || told;
        }
        EXPECT_EQ(told, c.waits_for_disk) << c.waits_per_run.value_or(999);
    }
}

class Recording final : public TreeVisitor {
  public:
    void entered(const ListingPtr& directory, int depth) override {
        steps.push_back("enter " + directory->path + " " + std::to_string(depth));
    }
    void returned(const ListingPtr& directory, int depth, std::size_t next_child) override {
        steps.push_back("back " + directory->path + " " + std::to_string(depth) + " " +
                        std::to_string(next_child));
    }
    std::vector<std::string> steps;
};

// A walk that waits for the disk has the far end of its tree read by a warmer, and tells
// every step as a walk without one does.
TEST(CacheWarmer, ChangesNothingAWalkTells) {
    TempDir dir;
    for (int i = 0; i < 200; ++i) {
        make_tree(dir.path(), {"d" + std::to_string(1000 + i) + "/e/f.txt"});
    }
    const auto read = [](const DirectoryHandle& directory, const std::string& path) {
        return read_listing(directory, path);
    };
    WaitingPlatform calm;
    Recording without;
    walk_tree(calm, dir.str(), kDepthLimit, read, without);
    EXPECT_EQ(calm.opens_of(dir.str()), 1);

    WaitingPlatform waiting;
    waiting.set_waits_per_question(100);
    Recording with;
    walk_tree(waiting, dir.str(), kDepthLimit, read, with);
    EXPECT_EQ(waiting.opens_of(dir.str()), 2) << "the warmer opens the start for itself";
    EXPECT_EQ(with.steps, without.steps);
    EXPECT_EQ(with.steps.size(), 1 + 200 * 4);
}

} // namespace
} // namespace arborin::testing
