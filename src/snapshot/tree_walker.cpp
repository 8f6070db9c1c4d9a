#include "snapshot/tree_walker.h"

#include "platform/paths.h"
#include "snapshot/cache_warmer.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace arborin {

namespace {

// One level of the walk: its listing, the next subdirectory to visit and, where the
// directories are read, the open directory.
struct Level {
    std::unique_ptr<DirectoryHandle> handle;
    ListingPtr listing;
    std::size_t next_child = 1;
};

// Opens a subdirectory relative to its open parent, entering a mount point like any other
// directory: the walk records the tree as it is seen from its start.
std::unique_ptr<DirectoryHandle> open_child(const DirectoryHandle& parent, std::string_view name,
                                            const std::string& path) {
    auto opened = parent.open_subdirectory(name, DirectoryHandle::MountPoints::Entered);
    if (!opened.handle) {
        throw FileServiceError(path, opened.error, "cannot open directory");
    }
    return std::move(opened.handle);
}

Level read_child(const Level& parent, std::string_view name, char sep,
                 const DirectoryReader& read) {
    const std::string path = join_path(parent.listing->path, name, sep);
    auto handle = open_child(*parent.handle, name, path);
    auto listing = read(*handle, path);
    return {std::move(handle), std::move(listing)};
}

// The order of a walk, whoever reads its directories: descend(parent, name) gives the level
// of a subdirectory, which the walk enters at once. A position given moves with the walk.
template <class Descend>
void walk_levels(Level root, int max_depth, char sep, Descend descend, TreeVisitor& visitor,
                 WalkPosition* position = nullptr) {
    std::vector<Level> levels;
    levels.reserve(static_cast<std::size_t>(max_depth) + 1);
    levels.push_back(std::move(root));
    visitor.entered(levels.back().listing, 0);
    while (!levels.empty()) {
        Level& here = levels.back();
        const auto depth = static_cast<int>(levels.size()) - 1;
        const auto& subdirs = here.listing->subdirs;
        if (here.next_child <= subdirs.size()) {
            const std::string_view name = subdirs[here.next_child - 1];
            if (depth == max_depth) {
                const std::string child = join_path(here.listing->path, name, sep);
                throw FileServiceError(child, "the tree goes deeper than " +
                                                  std::to_string(max_depth) +
                                                  " levels below its start: " + child);
            }
            if (position != nullptr) {
                position->step_down(depth + 1, static_cast<std::uint32_t>(here.next_child));
            }
            levels.push_back(descend(here, name));
            visitor.entered(levels.back().listing, depth + 1);
            continue;
        }
        levels.pop_back();
        if (position != nullptr && depth > 0) {
            position->step_up(depth - 1);
        }
        if (!levels.empty()) {
            Level& parent = levels.back();
            ++parent.next_child;
            visitor.returned(parent.listing, depth - 1, parent.next_child);
        }
    }
}

// The directories below the start, read in walk order on a thread of its own and handed to
// the walk in batches: the walk takes everything that waits at once, and is woken only
// when a batch is worth taking, so that a busy second processor costs few switches.
class ReadAheadWalk {
  public:
    // Takes the open start directory; when no thread can be started, hands it back and
    // throws std::system_error.
    ReadAheadWalk(std::unique_ptr<DirectoryHandle>& root, const ListingPtr& root_listing,
                  int max_depth, char sep, const DirectoryReader& read)
        : root_{std::move(root), root_listing} {
        try {
            reader_ = std::jthread(
                [this, max_depth, sep, &read] { run(std::move(root_), max_depth, sep, read); });
        } catch (const std::system_error&) {
            root = std::move(root_.handle);
            throw;
        }
    }

    // Whatever stopped the walk, the reader stops at its next hand-over and is joined here.
    ~ReadAheadWalk() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        reader_can_go_.notify_one();
    }

    ReadAheadWalk(const ReadAheadWalk&) = delete;
    ReadAheadWalk& operator=(const ReadAheadWalk&) = delete;

    // The next directory in walk order; what the reader met there is thrown here.
    Level next() {
        if (taken_at_ == taken_.size()) {
            take_batch();
        }
        Item& item = taken_[taken_at_++];
        if (item.failure) {
            std::rethrow_exception(item.failure);
        }
        return {nullptr, std::move(item.listing)};
    }

  private:
    struct Item {
        ListingPtr listing;
        std::exception_ptr failure;
    };
    // Unwinds the reader's walk when the walk it serves has stopped.
    struct Stopped {};

    // Tells the walk every directory the reader has read below the start.
    class Handing final : public TreeVisitor {
      public:
        explicit Handing(ReadAheadWalk& owner) : owner_(owner) {}
        void entered(const ListingPtr& directory, int depth) override {
            if (depth > 0 && !owner_.hand_over(directory)) {
                throw Stopped{};
            }
        }
        void returned(const ListingPtr&, int, std::size_t) override {}

      private:
        ReadAheadWalk& owner_;
    };

    void run(Level root, int max_depth, char sep, const DirectoryReader& read) {
        Handing handing(*this);
        try {
            walk_levels(
                std::move(root), max_depth, sep,
                [&](const Level& parent, std::string_view name) {
                    return read_child(parent, name, sep, read);
                },
                handing);
            finish(nullptr);
        } catch (const Stopped&) {
            // The walk has stopped and waits for nothing more.
        } catch (...) {
            finish(std::current_exception());
        }
    }

    bool hand_over(const ListingPtr& listing) {
        const std::size_t bytes = listing->bytes();
        std::unique_lock lock(mutex_);
        reader_can_go_.wait(lock, [&] {
            return stopped_ || waiting_.empty() ||
                   (waiting_.size() < kReadAheadListings && waiting_bytes_ < kReadAheadBytes);
        });
        if (stopped_) {
            return false;
        }
        waiting_.push_back({listing, nullptr});
        waiting_bytes_ += bytes;
        if (walk_waits_ && (waiting_.size() >= kWakeListings || waiting_bytes_ >= kWakeBytes)) {
            walk_can_go_.notify_one();
        }
        return true;
    }

    void finish(std::exception_ptr failure) {
        {
            const std::lock_guard lock(mutex_);
            if (failure) {
                waiting_.push_back({nullptr, std::move(failure)});
            }
            finished_ = true;
        }
        walk_can_go_.notify_one();
    }

    void take_batch() {
        taken_.clear();
        taken_at_ = 0;
        std::unique_lock lock(mutex_);
        walk_waits_ = true;
        walk_can_go_.wait(lock, [&] {
            return finished_ || waiting_.size() >= kWakeListings || waiting_bytes_ >= kWakeBytes;
        });
        walk_waits_ = false;
        if (waiting_.empty()) {
            throw std::logic_error("the directories read ahead ended before the walk did");
        }
        std::swap(taken_, waiting_);
        waiting_bytes_ = 0;
        lock.unlock();
        reader_can_go_.notify_one();
    }

    // The walk, once it waits, is woken for this many listings or bytes, or at the end.
    static constexpr std::size_t kWakeListings = 8;
    static constexpr std::size_t kWakeBytes = std::size_t{256} << 10;
    static_assert(kWakeListings <= kReadAheadListings && kWakeBytes <= kReadAheadBytes);

    std::mutex mutex_;
    std::condition_variable reader_can_go_;
    std::condition_variable walk_can_go_;
    std::vector<Item> waiting_; // read, not yet taken by the walk
    std::size_t waiting_bytes_ = 0;
    bool walk_waits_ = false;
    bool finished_ = false;
    bool stopped_ = false;
    Level root_; // the reader's from its start
    // The walk's side only.
    std::vector<Item> taken_;
    std::size_t taken_at_ = 0;
    // Last: joined before anything above goes.
    std::jthread reader_;
};

} // namespace

void walk_tree(const Platform& platform, const std::string& start, int max_depth,
               const DirectoryReader& read, TreeVisitor& visitor, ReadAhead read_ahead) {
    const char sep = platform.separator();
    auto root = platform.open_directory(start);
    auto root_listing = read(*root, start);
    // With no subdirectory there is nothing to read ahead.
    if (read_ahead == ReadAhead::Always && !root_listing->subdirs.empty()) {
        std::optional<ReadAheadWalk> ahead;
        try {
            ahead.emplace(root, root_listing, max_depth, sep, read);
        } catch (const std::system_error&) {
            // No thread to be had: the walk reads for itself.
        }
        if (ahead) {
            walk_levels(
                Level{nullptr, std::move(root_listing)}, max_depth, sep,
                [&](const Level&, std::string_view) { return ahead->next(); }, visitor);
            return;
        }
    }
    // Once the walk finds itself waiting for the disk, a warmer reads the far end of the tree
    // meanwhile. Declared before the warmer, the position outlives it; the warmer is stopped
    // and joined however the walk ends.
    WalkPosition position(max_depth);
    DiskWaits waits(platform);
    std::optional<CacheWarmer> warmer;
    walk_levels(
        Level{std::move(root), std::move(root_listing)}, max_depth, sep,
        [&](const Level& parent, std::string_view name) {
            if (!warmer && waits.walk_waits_for_disk()) {
                warmer.emplace(platform, start, max_depth, position);
            }
            return read_child(parent, name, sep, read);
        },
        visitor, &position);
}

} // namespace arborin
