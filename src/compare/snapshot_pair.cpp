#include "compare/snapshot_pair.h"

#include "compare/comparison.h"
#include "compare/sorted_merge.h"
#include "snapshot/snapshot_reader.h"

#include <optional>

namespace arborin {

namespace {

// One block's names as they are read, the last one kept, and whether they came in byte
// order. A stream given a place for its failure keeps it there and ends; without one, a
// failure is thrown.
class NameStream {
  public:
    NameStream(SnapshotReader& reader, std::optional<SnapshotError>* failure)
        : reader_(reader), failure_(failure) {
        advance();
    }

    bool at_end() const { return at_end_; }
    bool in_order() const { return in_order_; }
    std::string_view name() const { return name_; }

    void advance() {
        std::string_view next;
        if (!read(next)) {
            at_end_ = true;
            return;
        }
        take(next);
    }

    // Moves past every name equal to the one it stands on: those need no copy.
    void pass_over_run() {
        std::string_view next;
        while (read(next)) {
            if (next != std::string_view(name_)) {
                take(next);
                return;
            }
        }
        at_end_ = true;
    }

  private:
    void take(std::string_view next) {
        in_order_ = in_order_ && !(next < std::string_view(name_));
        name_.assign(next);
    }

    bool read(std::string_view& next) {
        if (failure_ == nullptr) {
            return reader_.next_name(next);
        }
        try {
            return reader_.next_name(next);
        } catch (const SnapshotError& failure) {
            *failure_ = failure;
            return false;
        }
    }

    SnapshotReader& reader_;
    std::optional<SnapshotError>* failure_;
    std::string name_;
    bool at_end_ = false;
    bool in_order_ = true;
};

// The archive is read straight through and every fault of it thrown at once. The junk file
// keeps one block in step with it; a fault of the junk file waits until the archive has been
// read to its end, so that a fault of the archive, wherever it lies, is the one told.
class SideBySide {
  public:
    SideBySide(const Platform& platform, const std::string& archive, const std::string& junk,
               const NameMatch& names)
        : names_(names), stored_(platform, archive, kArchiveRole) {
        try {
            current_.emplace(platform, junk, kJunkRole);
        } catch (const SnapshotError& failure) {
            current_failure_ = failure;
        }
    }

    SnapshotPair read() {
        while (stored_.next_block()) {
            stored_blocks_.add(stored_);
            const bool paired =
                next_current_block() && names_.same(stored_.block_path(), current_->block_path());
            in_step_ = in_step_ && paired;
            if (in_step_) {
                compare_block_names();
            }
        }
        refuse_repeated_directories(stored_, stored_blocks_, names_);
        while (next_current_block()) {
            in_step_ = false;
        }
        if (current_failure_) {
            throw *current_failure_;
        }
        refuse_repeated_directories(*current_, current_blocks_, names_);
        pair_.files.complete = in_step_;
        pair_.stored_dirs = std::move(stored_blocks_.paths);
        pair_.current_dirs = std::move(current_blocks_.paths);
        return std::move(pair_);
    }

  private:
    // Moves the junk file to its next block; false at its end or once it has failed.
    bool next_current_block() {
        if (!current_ || current_failure_) {
            return false;
        }
        try {
            if (current_->next_block()) {
                current_blocks_.add(*current_);
                return true;
            }
        } catch (const SnapshotError& failure) {
            current_failure_ = failure;
        }
        return false;
    }

    // Compares the names of the pair of blocks both readers stand on, keeping those that
    // differ. Blocks in byte order, as a walk writes them, are compared as they are read,
    // so that neither is held whole: a directory of a million files costs no more memory
    // than its differences.
    void compare_block_names() {
        block_missing_.clear();
        block_redundant_.clear();
        if (names_.by_bytes()) {
            switch (merge_blocks_in_byte_order()) {
            case Merged::Done:
                keep_block_differences();
                return;
            case Merged::JunkFailed:
                return;
            case Merged::OutOfOrder:
                block_missing_.clear();
                block_redundant_.clear();
                if (!rewind_blocks()) {
                    return;
                }
                break;
            }
        }
        compare_whole_blocks();
    }

    enum class Merged { Done, OutOfOrder, JunkFailed };

    // The two blocks side by side, as the comparison of sorted lists goes through them.
    Merged merge_blocks_in_byte_order() {
        NameStream stored(stored_, nullptr);
        NameStream current(*current_, &current_failure_);
        const bool merged = merge_in_byte_order(
            stored, current,
            [this](const NameStream& side) { block_missing_.push_back(side.name()); },
            [this](const NameStream& side) { block_redundant_.push_back(side.name()); });
        // A junk file that failed ended its side early: what was told of it is of no use.
        if (current_failure_) {
            in_step_ = false;
            return Merged::JunkFailed;
        }
        return merged ? Merged::Done : Merged::OutOfOrder;
    }

    // Both readers back at the start of their blocks' names; false when the junk file cannot
    // be read there again.
    bool rewind_blocks() {
        stored_.seek(stored_.block_position());
        stored_.next_block();
        try {
            current_->seek(current_->block_position());
            current_->next_block();
        } catch (const SnapshotError& failure) {
            current_failure_ = failure;
            in_step_ = false;
            return false;
        }
        return true;
    }

    // Both blocks read whole, the junk file's first, then compared in any order.
    void compare_whole_blocks() {
        try {
            read_block_names(*current_, current_names_);
        } catch (const SnapshotError& failure) {
            current_failure_ = failure;
            in_step_ = false;
            return;
        }
        read_block_names(stored_, stored_names_);
        const Findings findings = compare_entries(stored_names_, current_names_, names_);
        for (const std::size_t i : findings.missing) {
            block_missing_.push_back(stored_names_[i]);
        }
        for (const std::size_t i : findings.redundant) {
            block_redundant_.push_back(current_names_[i]);
        }
        keep_block_differences();
    }

    void keep_block_differences() {
        if (block_missing_.empty() && block_redundant_.empty()) {
            return;
        }
        FileDifferences& files = pair_.files;
        const std::size_t missing_begin = files.missing.size();
        const std::size_t redundant_begin = files.redundant.size();
        for (const std::string_view name : block_missing_) {
            files.missing.push_back(name);
        }
        for (const std::string_view name : block_redundant_) {
            files.redundant.push_back(name);
        }
        files.blocks.push_back({current_blocks_.paths.size() - 1, missing_begin,
                                files.missing.size(), redundant_begin, files.redundant.size()});
    }

    const NameMatch& names_;
    SnapshotReader stored_;
    std::optional<SnapshotReader> current_;
    std::optional<SnapshotError> current_failure_;
    BlockList stored_blocks_;
    BlockList current_blocks_;
    bool in_step_ = true;
    NameList stored_names_;
    NameList current_names_;
    NameList block_missing_;
    NameList block_redundant_;
    SnapshotPair pair_;
};

} // namespace

SnapshotPair read_snapshot_pair(const Platform& platform, const std::string& archive,
                                const std::string& junk, const NameMatch& names) {
    return SideBySide(platform, archive, junk, names).read();
}

} // namespace arborin
