#include "core/check_steps.h"
#include "core/engine.h"
#include "core/summary.h"
#include "platform/letter_case.h"
#include "platform/paths.h"
#include "snapshot/snapshot_reader.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace arborin {

namespace {

constexpr std::string_view kFilesMissing = "Files are missing , restore them or save tree again ";

// The archive's blocks, handed out to match the junk file's. While the two files list their
// directories in the same order the archive is read in step; from the first block that
// differs on, an index of where each of its blocks starts finds the block of the directory
// asked for, so the files of two different directories are never compared. Where names ignore
// case, a directory is found however either file spells it.
class ArchiveBlocks {
  public:
    ArchiveBlocks(const Platform& platform, const NameMatch& names, const std::string& archive)
        : platform_(platform), names_(names), archive_(archive),
          reader_(platform, archive, kArchiveRole) {
        unpaired_ = reader_.next_block();
        first_path_ = reader_.block_path();
    }

    // The path line of the archive's first block: the directory it was stored for.
    const std::string& first_path() const { return first_path_; }

    // The reader, standing on the block of a directory with its file names still to read.
    SnapshotReader& block_for(const std::string& dir) {
        if (!index_) {
            if (!unpaired_) {
                unpaired_ = reader_.next_block();
            }
            if (unpaired_ && names_.same(reader_.block_path(), dir)) {
                unpaired_ = false;
                ++paired_;
                return reader_;
            }
            build_index();
        }
        const std::string key = names_.by_bytes() ? std::string() : names_.key(dir);
        const auto found =
            index_->find(names_.by_bytes() ? std::string_view(dir) : std::string_view(key));
        if (found == index_->end()) {
            reader_.fail("it has no block for the directory " + dir +
                         ", which the junk file lists");
        }
        reader_.seek(found->second);
        if (!reader_.next_block() || !names_.same(reader_.block_path(), dir)) {
            reader_.fail("it changed while the check read it");
        }
        ++paired_;
        return reader_;
    }

    // Every block of the archive was paired with one of the junk file.
    void expect_all_paired() {
        const std::size_t blocks = index_ ? index_->size() : paired_ + rest_in_step();
        if (paired_ != blocks) {
            reader_.fail("it has " + std::to_string(blocks) +
                         " directory blocks but the junk file has " + std::to_string(paired_));
        }
    }

  private:
    void build_index() {
        blocks_ = list_blocks(platform_, archive_, kArchiveRole);
        if (!names_.by_bytes()) {
            for (std::string& path : blocks_.paths) {
                path = names_.key(path);
            }
        }
        index_.emplace();
        index_->reserve(blocks_.paths.size());
        for (std::size_t i = 0; i < blocks_.paths.size(); ++i) {
            index_->emplace(blocks_.paths[i], blocks_.positions[i]);
        }
    }

    std::size_t rest_in_step() {
        std::size_t rest = unpaired_ ? 1 : 0;
        while (reader_.next_block()) {
            ++rest;
        }
        return rest;
    }

    const Platform& platform_;
    const NameMatch& names_;
    std::string archive_;
    SnapshotReader reader_;
    std::string first_path_;
    bool unpaired_ = false; // the reader stands on a block not yet handed out
    std::size_t paired_ = 0;
    BlockList blocks_; // the index's keys are views of these paths (or of their keys)
    std::optional<std::unordered_map<std::string_view, BlockPosition>> index_;
};

// The temporary directory is lower-cased and matched without regard to case everywhere;
// where the platform's names ignore case, as the platform matches them.
bool is_temp_dir(const NameMatch& names, std::string_view dir_prefix, std::string_view temp_dir) {
    return names.by_bytes() ? equal_ignoring_case(dir_prefix, temp_dir)
                            : names.same(dir_prefix, temp_dir);
}

} // namespace

// The second stage of a check, run when both files list the same directories: reports the
// files of each directory, block by block, and offers to delete the redundant files.
bool Engine::compare_files(const SeenDirectories& seen, const FileDifferences* found) {
    auto& s = state;
    yellow();
    s.kind = "File";
    // The directory stage's lists are done with: blocks are compared as names from here on.
    const auto stored_dirs = std::exchange(s.stored_list, {});
    const auto current_dirs = std::exchange(s.current_list, {});
    s.stored_count = 0;
    s.current_count = 0;
    surface_.set_progress_value(0);
    surface_.set_progress_max(static_cast<double>(s.dir_count));

    const auto archive_root = found != nullptr && found->complete
                                  ? report_file_differences(*found, stored_dirs, current_dirs, seen)
                                  : compare_file_blocks(seen);
    if (!archive_root) {
        return false;
    }
    write_summary(*this);
    bool all_deleted = true;
    if (s.redundant_count > 0) {
        const auto trash = trash_for_deletion(*this);
        if (deletion_confirmed(*this, Prompt::DeleteFiles, "O.K to delete redundant files",
                               *archive_root, trash.get())) {
            yellow();
            all_deleted = delete_redundant_files(seen, trash.get());
        } else {
            tell_redundant_kept();
        }
    }
    end_file_check(all_deleted);
    return true;
}

// Moves the progress bar and the lists to the directory of the block at this level, counted
// from 1.
void Engine::show_block(std::size_t level, const std::string& dir, const SeenDirectories& seen) {
    surface_.set_progress_value(static_cast<double>(level));
    // The lists only show where the check is; the directory is not read again. A large one
    // shows as the walk read it.
    if (ListingPtr kept = seen.kept_listing(dir)) {
        Dir1.open(kept);
        File1.show(std::move(kept));
    } else {
        Dir1.open_to_show(dir);
        File1.show_unread(dir);
    }
    surface_.repaint();
    state.dir_prefix = join_path(dir, {}, sep());
}

// Reports what the directory stage found while it read both files in step, directory by
// directory in the junk file's order. The archive's first path line.
std::string Engine::report_file_differences(const FileDifferences& found,
                                            const std::vector<std::string>& stored_dirs,
                                            const std::vector<std::string>& current_dirs,
                                            const SeenDirectories& seen) {
    const FlagScope block_by_block(state.file_mode);
    auto differing = found.blocks.begin();
    for (std::size_t i = 0; i < current_dirs.size(); ++i) {
        show_block(i + 1, current_dirs[i], seen);
        if (differing == found.blocks.end() || differing->block != i) {
            continue;
        }
        // The system's temporary directory changes all the time; its subdirectories are
        // compared like any others.
        if (!is_temp_dir(names_, state.dir_prefix, state.temp_dir)) {
            report_block(found, *differing);
        }
        ++differing;
    }
    return stored_dirs.empty() ? std::string() : stored_dirs.front();
}

// Compares every block of the junk file with the archive's block of the same directory,
// reading both files again. The archive's first path line, or nothing when a snapshot file
// stopped the check.
std::optional<std::string> Engine::compare_file_blocks(const SeenDirectories& seen) {
    auto& s = state;
    try {
        const FlagScope block_by_block(s.file_mode);
        SnapshotReader junk(platform_, s.junk_file, kJunkRole);
        ArchiveBlocks archive(platform_, names_, s.archive_name);
        NameList current_names;
        NameList stored_names;
        std::size_t level = 0;
        while (junk.next_block()) {
            ++level;
            const std::string& dir = junk.block_path();
            show_block(level, dir, seen);
            read_block_names(junk, current_names);
            read_block_names(archive.block_for(dir), stored_names);
            // The system's temporary directory changes all the time; its subdirectories are
            // compared like any others.
            if (!is_temp_dir(names_, s.dir_prefix, s.temp_dir)) {
                compare_block(stored_names, current_names);
            }
        }
        archive.expect_all_paired();
        return archive.first_path();
    } catch (const SnapshotError& failure) {
        reset_progress();
        return_lists_to_root(*this);
        stop_on_bad_snapshot(*this, failure);
        return std::nullopt;
    }
}

// False when anything was passed over or could not be deleted.
bool Engine::delete_redundant_files(const SeenDirectories& seen, TrashCan* trash) {
    const auto& s = state;
    RedundantDeleter deleter(platform_, s.scan_root, seen, deletion_hooks(*this), trash);
    for (std::size_t i = 0; i < s.redundant_count; ++i) {
        deleter.delete_file(s.redundant_list[i]);
    }
    tell_where_deleted(*this, deleter, trash);
    return deleter.all_deleted();
}

// Missing files light red with their Error box; otherwise the light turns green, unless a
// deletion failed: then it stays yellow, since the tree is due for a new check.
void Engine::end_file_check(bool all_deleted) {
    if (state.missing_count > 0) {
        red();
        tell_error(std::string(kFilesMissing), {});
    }
    reset_progress();
    return_lists_to_root(*this);
    if (state.missing_count == 0 && all_deleted) {
        green();
    }
}

void Engine::reset_progress() {
    surface_.set_progress_value(0);
    surface_.set_progress_max(100);
}

} // namespace arborin
