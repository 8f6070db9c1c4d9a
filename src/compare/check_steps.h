#pragma once

#include "core/engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace arborin {

class SnapshotError;

// The steps the directory check and the file check share.

// Shows the checked directory in both lists again; its entries are read when first asked for.
void return_lists_to_root(Engine& engine);

// Ends a check on a snapshot file it cannot use, before anything is offered for deletion:
// the Error box tells which file and what is wrong, the light turns red, and the checking
// flow learns from check_failed that it must stop. The caller has put the lists and the
// progress bar back first, while busy still keeps the directory list's Change quiet.
void stop_on_bad_snapshot(Engine& engine, const SnapshotError& failure);

// Lights red and asks before redundant entries are deleted. An archive whose first path
// line is not the checked directory was stored for another directory that shares its name:
// its report stands, but deleting the checked tree on its word would destroy data, so
// nothing is offered and a report line says why.
bool deletion_confirmed(Engine& engine, std::string_view question, std::string_view archive_root);

// Deletes what a check found redundant. Each deletion is reported by a line written before
// it, and a deletion that fails gets a line with the reason after it. Nothing is followed
// through a symbolic link and nothing outside the checked tree is touched: such an entry is
// passed over with a line that says why.
class RedundantDeleter {
  public:
    explicit RedundantDeleter(Engine& engine);

    // Deletes every file the file list shows in a directory, then the directory itself.
    void delete_directory(const std::string& dir);
    // Deletes a file, or a symbolic link as a link.
    void delete_file(const std::string& path);

    // False once anything was passed over or could not be deleted.
    bool all_deleted() const { return all_deleted_; }

  private:
    std::optional<std::string> leaves_tree(const std::string& path, bool entry_is_directory);
    void remove_file(const std::string& path);
    void pass_over(const std::string& path, std::string_view reason);
    void report_failure(const std::string& path, std::string_view reason);

    Engine& engine_;
    std::string root_prefix_;  // the checked directory with its separator
    std::string verified_dir_; // the last directory found to lead down the tree without a link
    bool all_deleted_ = true;
};

} // namespace arborin
