#pragma once

#include "compare/walk_listings.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/trash.h"
#include "snapshot/listing.h"
#include "snapshot/seen_directories.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arborin {

// Whether a check's deletions go to the desktop's trash where one can take them, or are
// deleted for good.
enum class Deletion { ToTrash, ForGood };

// Deletes what a check found redundant without ever leaving the checked tree. It goes down
// from the checked directory by open directories, one name at a time, never through a link
// and never into another file system, and removes each entry relative to its directory, so
// that no link put in the way, before or during the deletion, can lead it elsewhere. Every
// directory on the way must still be the one the check's walk saw. Each deletion is
// reported by a line written before it; what is passed over or fails gets a line that says
// why, and the deletion goes on with the next entry. Where names ignore case, a path may spell
// the checked directory in another case; the way down follows the checked directory's own
// spelling, under which the walk saw its directories.
//
// Given a trash that can take the entries, it moves each one there in one rename through its
// open directory instead, after the same checks: a redundant directory goes whole, with
// every redundant subdirectory in it, once each of those subdirectories was found to be the
// one the walk saw. The report lines stay the same: the entries are gone from the tree.
class RedundantDeleter {
  public:
    struct Hooks {
        std::function<void(std::string_view line)> report;
        // The directory about to be emptied, as read just before its files are deleted.
        std::function<void(const ListingPtr& listing)> show;
        // Each entry's end, once its deletion was tried or refused: no failure when it is
        // gone. May be empty.
        std::function<void(std::string_view path, bool directory, std::string_view failure)> ended =
            nullptr;
    };

    // Without a trash, or one that can take nothing, every entry is deleted for good.
    RedundantDeleter(const Platform& platform, std::string root, const SeenDirectories& seen,
                     Hooks hooks, TrashCan* trash = nullptr);

    // The files of redundant directories as the check's walk saw them. A directory that goes
    // whole to the trash takes its report lines from here instead of being read again (its
    // identity and that of each redundant subdirectory are still checked); one not given is
    // read as before.
    void use_walk_listings(WalkListings listings) { walk_listings_ = std::move(listings); }

    // Deletes the first count redundant directories of a list in walk order (a directory
    // before its subdirectories), the last first.
    void delete_directories(const std::vector<std::string>& dirs, std::size_t count);
    // Deletes every file of a directory, then the directory itself, for good.
    void delete_directory(const std::string& dir);
    // Deletes a file, or a link as a link.
    void delete_file(const std::string& path);

    // False once anything was passed over or could not be deleted.
    bool all_deleted() const { return all_deleted_; }
    // The entries that went to the trash (a directory with everything in it counts once).
    std::size_t moved_to_trash() const { return moved_; }
    // The entries deleted for good, each file and directory counted.
    std::size_t deleted_for_good() const { return deleted_; }

  private:
    struct OpenDirectory {
        std::string path;
        std::unique_ptr<DirectoryHandle> handle;
    };

    // Opens the directories down to dir, reusing those already open on the way; afterwards
    // the last open directory is dir. The reason when that is not possible.
    std::optional<std::string> reach(std::string_view dir);
    // True, after its line, when a directory is not to be deleted: the checked directory
    // itself, kept by what lies below it, or no longer the one the walk saw.
    bool passed_over(const std::string& dir, const std::optional<std::string>& blocked = {});
    std::optional<std::string> open_root();
    std::optional<std::string> open_below(const std::string& step, std::string_view name);
    // The part of dir below the checked directory (empty for the checked directory itself);
    // nothing when dir is not inside the checked tree.
    std::optional<std::string_view> below_root(std::string_view dir) const;

    // The trash way for directories: each goes whole with the redundant ones below it.
    void move_directories(const std::vector<std::string>& dirs, std::size_t count);
    struct MovedWhole;
    void move_directory(const std::string& dir, const MovedWhole& below);
    void report_files(const std::string& dir, const ListingPtr& listing);
    // The walk's listing of the last open directory, dir, or else a reading of it now.
    // Throws FileServiceError.
    ListingPtr listing_to_move(const std::string& dir) const;
    void tell_files_gone(const std::string& dir, const ListingPtr& listing) const;
    // Moves an entry of the last open directory into the trash.
    // True when it went.
    bool move_to_trash(std::string_view path, bool directory, std::string_view name,
                       std::optional<FileIdentity> expected);

    void pass_over(std::string_view path, bool directory, std::string_view reason);
    void report_failure(std::string_view path, bool directory, std::string_view reason);
    void tell_end(std::string_view path, bool directory, std::string_view failure = {}) const;

    const Platform& platform_;
    std::string root_;
    PathStyle style_;
    char sep_;
    NameMatch names_;
    const SeenDirectories& seen_;
    Hooks hooks_;
    std::optional<std::string> root_problem_;
    TrashCan* trash_ = nullptr;       // only one that can take the entries
    std::vector<OpenDirectory> open_; // the root first, then each one's subdirectory
    WalkListings walk_listings_;
    bool all_deleted_ = true;
    std::size_t moved_ = 0;
    std::size_t deleted_ = 0;
};

} // namespace arborin
