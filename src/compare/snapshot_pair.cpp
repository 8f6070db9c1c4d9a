#include "compare/snapshot_pair.h"

#include "compare/comparison.h"
#include "snapshot/snapshot_reader.h"

#include <optional>

namespace arborin {

namespace {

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

    void compare_block_names() {
        try {
            read_block_names(*current_, current_names_);
        } catch (const SnapshotError& failure) {
            current_failure_ = failure;
            in_step_ = false;
            return;
        }
        read_block_names(stored_, stored_names_);
        const Findings findings = compare_entries(stored_names_, current_names_, names_);
        if (findings.missing.empty() && findings.redundant.empty()) {
            return;
        }
        FileDifferences& files = pair_.files;
        const std::size_t missing_begin = files.missing.size();
        const std::size_t redundant_begin = files.redundant.size();
        for (const std::size_t i : findings.missing) {
            files.missing.push_back(stored_names_[i]);
        }
        for (const std::size_t i : findings.redundant) {
            files.redundant.push_back(current_names_[i]);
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
    SnapshotPair pair_;
};

} // namespace

SnapshotPair read_snapshot_pair(const Platform& platform, const std::string& archive,
                                const std::string& junk, const NameMatch& names) {
    return SideBySide(platform, archive, junk, names).read();
}

} // namespace arborin
