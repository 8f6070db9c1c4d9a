#include "compare/walk_listings.h"
#include "core/check_steps.h"
#include "core/engine.h"
#include "snapshot/snapshot_reader.h"

namespace arborin {

namespace {

constexpr std::string_view kDirectoriesMissing =
    "Directories are missing , restore them or save tree again ";

// The report lines of directories that go whole to the trash come from the junk file the walk
// has just written: reading 20,000 directories again took most of such a deletion's time.
void use_walk_listings(RedundantDeleter& deleter, const Platform& platform, const WindowState& s) {
    try {
        deleter.use_walk_listings(listings_from_snapshot(platform, s.junk_file, kJunkRole,
                                                         s.redundant_list, s.redundant_count));
    } catch (const SnapshotError&) {
        // It was read whole a moment ago; should it fail now, the deleter reads each directory
        // again, as it does without the walk's listings, and the same lines follow.
    }
}

} // namespace

// The first stage of a check: compares the directories of the archive with those of the
// junk file the walk has just written, and offers to delete the redundant ones.
std::optional<FileDifferences> Engine::compare_dir(const SeenDirectories& seen) {
    auto& s = state;
    SnapshotPair read;
    try {
        read = read_snapshot_pair(platform_, s.archive_name, s.junk_file, names_);
    } catch (const SnapshotError& failure) {
        stop_on_bad_snapshot(*this, failure);
        return std::nullopt;
    }
    s.stored_list = std::move(read.stored_dirs);
    s.stored_count = s.stored_list.size();
    s.dir_count = s.stored_count;
    s.current_list = std::move(read.current_dirs);
    s.current_count = s.current_list.size();

    s.kind = "Dir";
    compare();

    const auto trash = s.redundant_count > 0 ? trash_for_deletion(*this) : nullptr;
    if (s.redundant_count > 0 &&
        deletion_confirmed(*this, Prompt::DeleteDirectories, "O.K to delete redundant directories",
                           s.stored_list.front(), trash.get())) {
        yellow();
        RedundantDeleter deleter(platform_, s.scan_root, seen, deletion_hooks(*this), trash.get());
        if (trash && trash->place()) {
            use_walk_listings(deleter, platform_, s);
        }
        deleter.delete_directories(s.redundant_list, s.redundant_count);
        tell_where_deleted(*this, deleter, trash.get());
        return_lists_to_root(*this);
        // The light stays yellow: the tree has changed and is due for a new check.
        return std::move(read.files);
    }
    if (s.redundant_count > 0) {
        tell_redundant_kept();
    }
    if (s.missing_count > 0) {
        red();
        tell_error(std::string(kDirectoriesMissing), {});
    } else {
        green();
    }
    return std::move(read.files);
}

} // namespace arborin
