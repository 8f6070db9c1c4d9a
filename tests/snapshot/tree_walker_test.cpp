/*
 * Tests walk_tree against the real file system through TracingVisitor. The visitor records every
 * entered and returned call with its path below the start, depth, files and next_child. Walk
 * bundles a tree with a depth limit, a hook run before reading a chosen directory, and a callback
 * on entry; run() performs the walk and returns the trace and any failure message. Each visitor
 * call must come on the thread that started the walk, even though the reader may run elsewhere.
 */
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

// The depth limit a Walk uses unless limited_to sets another.
constexpr int kDepthLimit = 20;

// Everything a visitor was told, one line a step, with paths below the walk's start; the
// visitor may fail at one step, as a full disk would.
class TracingVisitor final : public TreeVisitor {
  public:
    TracingVisitor(std::string start, std::function<void(const Listing&)> on_entered = {})
        : start_(std::move(start)), on_entered_(std::move(on_entered)) {}

    void entered(const ListingPtr& directory, int depth) override {
        // Latched false by the first call from any other thread.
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
    // As the expected trace shows, after the first of two subdirectories next_child reads 2, and
    // after the second it reads 3.
    void returned(const ListingPtr& directory, int depth, std::size_t next_child) override {
        threads_ok_ = threads_ok_ && std::this_thread::get_id() == caller_;
        trace.push_back("back " + below_start(directory->path) + " " + std::to_string(depth) + " " +
                        std::to_string(next_child));
    }
    bool ran_on_calling_thread() const { return threads_ok_; }

    std::vector<std::string> trace;

  private:
    std::string below_start(const std::string& path) const {
        // The start itself becomes "." and any other path loses the start and one separator. For
        // example, start /s and path /s/b/c give b/c.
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
    // Each builder copies this Walk and changes one setting, so cases can share a base without
    // altering it.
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

    // Held by reference, so a Walk must not outlive the TempDir it was made from.
    const TempDir& dir;
    int max_depth = kDepthLimit;
    std::string hook_at;
    std::function<void()> hook;
    std::function<void(const Listing&)> on_entered;

    Outcome run() const {
        const NativePlatform platform;
        // Wraps read_listing, running the hook first when the path ends with hook_at.
        const auto read = [&](const DirectoryHandle& directory, const std::string& path) {
            if (hook && path.ends_with(hook_at)) {
                hook();
            }
            return read_listing(directory, path);
        };
        TracingVisitor visitor(dir.str(), on_entered);
        Outcome outcome;
        try {
            // Any exception from the walk or the visitor ends up as the outcome's failure text.
            walk_tree(platform, dir.str(), max_depth, read, visitor);
        } catch (const std::exception& failure) {
            outcome.failure = failure.what();
        }
        EXPECT_TRUE(visitor.ran_on_calling_thread());
        outcome.trace = std::move(visitor.trace);
        return outcome;
    }
};

// A tree of many directories at several depths.
void make_wide_and_deep(const fs::path& root) {
    // 192 directories d1000 to d1191, each holding f.txt and x/y/g.txt, so the tree reaches depth
    // 3.
    for (int i = 0; i < 192; ++i) {
        const std::string name = "d" + std::to_string(1000 + i);
        make_tree(root, {name + "/f.txt", name + "/x/y/g.txt"});
    }
}

TEST(TreeWalker, TellsEveryStepInWalkOrder) {
    TempDir dir;
    make_tree(dir.path(), {"top.txt", "b/c/deep.txt", "b/d/", "a/", "b/b.txt"});
    // Files appear on their directory's enter line, and subdirectories are entered in name order.
    // a has no files, so its line ends at the depth.
    const Outcome expected{{"enter . 0 top.txt", "enter a 1", "back . 0 2", "enter b 1 b.txt",
                            "enter b" + std::string(1, kSeparator) + "c 2 deep.txt", "back b 1 2",
                            "enter b" + std::string(1, kSeparator) + "d 2", "back b 1 3",
                            "back . 0 3"},
                           ""};
    EXPECT_EQ(Walk{dir}.run(), expected);
}

// A walk stops at the step where it fails and tells why, whatever stops it.
TEST(TreeWalker, StopsAtTheFailingStepAndTellsWhy) {
    TempDir dir;
    make_wide_and_deep(dir.path());
    // The leading separator makes the hook match only the directory named d1100, not any name
    // ending in those letters.
    const std::string refused = std::string(1, kSeparator) + "d1100";
    const auto refuse = [&] { throw FileServiceError(dir / "d1100", "a name the reader refuses"); };
    // Reading d1001 removes d1002 before the walk opens it.
    const auto remove_sibling = [&] { fs::remove_all(dir.path() / "d1002"); };
    struct Case {
        const char* what;
        Walk walk;
        const char* told; // in the failure; nothing when the walk ends well
    };
    const Case cases[] = {
        {"whole tree", Walk{dir}, nullptr},
        {"reader refuses a name", Walk{dir}.reading(refused, refuse), "a name the reader refuses"},
        {"too deep", Walk{dir}.limited_to(1), "d1000"},
        {"cannot open", Walk{dir}.reading("d1001", remove_sibling), "d1002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = c.walk.run();
        if (c.told == nullptr) {
            EXPECT_EQ(outcome.failure, "");
            EXPECT_FALSE(outcome.trace.empty());
        } else {
            EXPECT_NE(outcome.failure.find(c.told), std::string::npos) << outcome.failure;
        }
        // Hooked cases may have removed directories, so the tree is rebuilt before the next case.
        // Running make_wide_and_deep again over an intact tree leaves it as it was.
        if (c.walk.hook) {
            make_wide_and_deep(dir.path());
        }
    }
}

} // namespace
} // namespace arborin::testing
