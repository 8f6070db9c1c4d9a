#include "snapshot/tree_walker.h"
#include "support/temp_tree.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace arborin::testing {
namespace {

constexpr int kDepthLimit = 20;

// Everything a visitor was told, one line a step, with paths below the walk's start; the
// visitor may fail at one step, as a full disk would.
class TracingVisitor final : public TreeVisitor {
  public:
    TracingVisitor(std::string start, std::function<void(const Listing&)> on_entered = {})
        : start_(std::move(start)), on_entered_(std::move(on_entered)) {}

    void entered(const ListingPtr& directory, int depth) override {
        threads_ok_ = threads_ok_ && std::this_thread::get_id() == caller_;
        std::string line = "enter " + below_start(directory->path) + " " + std::to_string(depth);
        for (const auto name : directory->files) {
            line.append(" ").append(name);
        }
        trace.push_back(std::move(line));
        if (on_entered_) {
            on_entered_(*directory);
        }
    }
    void returned(const ListingPtr& directory, int depth, std::size_t next_child) override {
        threads_ok_ = threads_ok_ && std::this_thread::get_id() == caller_;
        trace.push_back("back " + below_start(directory->path) + " " + std::to_string(depth) + " " +
                        std::to_string(next_child));
    }
    bool ran_on_calling_thread() const { return threads_ok_; }

    std::vector<std::string> trace;

  private:
    std::string below_start(const std::string& path) const {
        return path.size() == start_.size() ? "." : path.substr(start_.size() + 1);
    }

    std::string start_;
    std::function<void(const Listing&)> on_entered_;
    std::thread::id caller_ = std::this_thread::get_id();
    bool threads_ok_ = true;
};

struct Outcome {
    std::vector<std::string> trace;
    std::string failure; // empty when the walk ended well
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    for (const auto& line : outcome.trace) {
        *out << "\n  " << line;
    }
    *out << "\n  failure: " << outcome.failure;
}

// Walks the tree under dir; before reading a directory whose path ends as hook_at does,
// hook runs (on whichever thread reads).
struct Walk {
    explicit Walk(const TempDir& tree) : dir(tree) {}
    Walk limited_to(int depth) const {
        Walk walk = *this;
        walk.max_depth = depth;
        return walk;
    }
    Walk reading(std::string at, std::function<void()> then) const {
        Walk walk = *this;
        walk.hook_at = std::move(at);
        walk.hook = std::move(then);
        return walk;
    }
    Walk entering(std::function<void(const Listing&)> then) const {
        Walk walk = *this;
        walk.on_entered = std::move(then);
        return walk;
    }

    const TempDir& dir;
    int max_depth = kDepthLimit;
    std::string hook_at;
    std::function<void()> hook;
    std::function<void(const Listing&)> on_entered;

    Outcome run(ReadAhead read_ahead) const {
        const NativePlatform platform;
        const auto read = [&](const DirectoryHandle& directory, const std::string& path) {
            if (hook && path.ends_with(hook_at)) {
                hook();
            }
            return read_listing(directory, path);
        };
        TracingVisitor visitor(dir.str(), on_entered);
        Outcome outcome;
        try {
            walk_tree(platform, dir.str(), max_depth, read, visitor, read_ahead);
        } catch (const std::exception& failure) {
            outcome.failure = failure.what();
        }
        EXPECT_TRUE(visitor.ran_on_calling_thread());
        outcome.trace = std::move(visitor.trace);
        return outcome;
    }
};

// A tree of many directories at several depths, more than the read-ahead holds at once.
void make_wide_and_deep(const fs::path& root) {
    for (int i = 0; i < 3 * static_cast<int>(kReadAheadListings); ++i) {
        const std::string name = "d" + std::to_string(1000 + i);
        make_tree(root, {name + "/f.txt", name + "/x/y/g.txt"});
    }
}

TEST(TreeWalker, TellsEveryStepInWalkOrder) {
    TempDir dir;
    make_tree(dir.path(), {"top.txt", "b/c/deep.txt", "b/d/", "a/", "b/b.txt"});
    const Outcome expected{{"enter . 0 top.txt", "enter a 1", "back . 0 2", "enter b 1 b.txt",
                            "enter b" + std::string(1, kSeparator) + "c 2 deep.txt", "back b 1 2",
                            "enter b" + std::string(1, kSeparator) + "d 2", "back b 1 3",
                            "back . 0 3"},
                           ""};
    EXPECT_EQ(Walk{dir}.run(ReadAhead::Never), expected);
    EXPECT_EQ(Walk{dir}.run(ReadAhead::Always), expected);
}

// Read ahead, a walk tells the visitor the same steps on the calling thread and fails at the
// same step with the same text, whatever stops it.
TEST(TreeWalker, ReadingAheadChangesNoStepAndNoFailure) {
    TempDir dir;
    make_wide_and_deep(dir.path());
    const std::string refused = std::string(1, kSeparator) + "d1100";
    const auto refuse = [&] { throw FileServiceError(dir / "d1100", "a name the reader refuses"); };
    // Reading d1001 removes d1002 before the walk opens it.
    const auto remove_sibling = [&] { fs::remove_all(dir.path() / "d1002"); };
    struct Case {
        const char* what;
        Walk walk;
        bool fails;
    };
    const Case cases[] = {
        {"whole tree", Walk{dir}, false},
        {"reader refuses a name", Walk{dir}.reading(refused, refuse), true},
        {"too deep", Walk{dir}.limited_to(1), true},
        {"cannot open", Walk{dir}.reading("d1001", remove_sibling), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome alone = c.walk.run(ReadAhead::Never);
        if (c.walk.hook) {
            make_wide_and_deep(dir.path());
        }
        EXPECT_EQ(c.walk.run(ReadAhead::Always), alone);
        EXPECT_EQ(alone.failure.empty(), !c.fails) << alone.failure;
    }
}

// When the visitor fails, the walk stops reading ahead and joins its reader before it
// returns: the reader has read no more than its bound past the failure.
TEST(TreeWalker, AFailingVisitorStopsTheReader) {
    TempDir dir;
    make_wide_and_deep(dir.path());
    std::atomic<std::size_t> reads = 0;
    const NativePlatform platform;
    const auto read = [&](const DirectoryHandle& directory, const std::string& path) {
        ++reads;
        return read_listing(directory, path);
    };
    int entered = 0;
    TracingVisitor visitor(dir.str(), [&](const Listing&) {
        if (++entered == 5) {
            throw std::runtime_error("disk full");
        }
    });
    EXPECT_THROW(walk_tree(platform, dir.str(), kDepthLimit, read, visitor, ReadAhead::Always),
                 std::runtime_error);
    const std::size_t all = 1 + 3 * 3 * kReadAheadListings;
    EXPECT_LE(reads.load(), 5 + 2 * kReadAheadListings + 1);
    EXPECT_LT(reads.load(), all);
}

// A tree that the visitor changes while the reader reads ahead: a directory moved away before
// the walk reaches it either was read already or fails to open there, never anything else.
TEST(TreeWalker, ATreeChangedWhileReadAheadGivesOneOfTheTwoWalks) {
    TempDir dir;
    TempDir away;
    make_wide_and_deep(dir.path());
    const Outcome unchanged = Walk{dir}.run(ReadAhead::Never);
    // Moved in one step, or not at all where a directory open on the reader's side cannot be.
    const auto move_later = [&](const Listing& listing) {
        if (listing.path == dir / "d1001") {
            std::error_code not_moved;
            fs::rename(dir.path() / "d1010", away.path() / "d1010", not_moved);
        }
    };
    const Outcome moved = Walk{dir}.entering(move_later).run(ReadAhead::Never);
    ASSERT_NE(moved.failure.find("d1010"), std::string::npos) << moved.failure;
    fs::rename(away.path() / "d1010", dir.path() / "d1010");
    const Outcome ahead = Walk{dir}.entering(move_later).run(ReadAhead::Always);
    EXPECT_TRUE(ahead == unchanged || ahead == moved) << ::testing::PrintToString(ahead);
}

} // namespace
} // namespace arborin::testing
