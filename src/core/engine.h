#pragma once

#include "compare/redundant_deleter.h"
#include "compare/snapshot_pair.h"
#include "core/command_preview.h"
#include "core/feedback.h"
#include "core/flag_scope.h"
#include "core/window_state.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "snapshot/dir_list.h"
#include "snapshot/file_list.h"
#include "snapshot/seen_directories.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace arborin {

// The main window's behaviour without its widgets: it owns the window state and the two
// list models and carries every procedure of the window. The window (or a headless driver)
// supplies the platform layer and the feedback surface, and forwards its events here.
class Engine {
  public:
    Engine(const Platform& platform, FeedbackSurface& surface);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Start-up: shows the manual in the report pane, keeps it for Help, resolves the system
    // and data directories and creates the ini store.
    void Load(std::string_view help_text);

    // The status light: shows one picture and repaints at once.
    void red();
    void yellow();
    void green();

    // An Error box whose text and cause (or the next step) also go into the report, below
    // what it holds.
    void tell_error(const std::string& message, const std::string& cause);
    // After a deletion that was cancelled or not offered: the light may be green, so the
    // report says that the tree still differs.
    void tell_redundant_kept();

    // How a store ended: stored or not (store_ok tells the same) and, once stored, why the
    // system could not confirm that the new file reached the disk, if it could not.
    struct StoreOutcome {
        bool stored = false;
        std::error_code unconfirmed;
    };
    // Writes the snapshot of the tree under Dir1's open directory into target_file. Not
    // stored when the walk failed, after its Error box.
    StoreOutcome store_tree();
    // The same walk, also recording which directory stood at each path it wrote, for the
    // check that deletes on the snapshot's word. Nothing when the walk failed.
    std::optional<SeenDirectories> store_tree_seeing();

    // The list comparison and the two stages of a check. Redundant entries are deleted only
    // in directories the check's walk saw and that are still the same.
    void compare();
    // The directory stage reads both snapshot files once and hands the file stage what it
    // found of their files; nothing when it stopped on a file it cannot use, after its Error
    // box. The file stage reads the files again only when it is given nothing or the files
    // list their directories in different orders; false when it stopped on a file it cannot
    // use, after its Error box.
    std::optional<FileDifferences> compare_dir(const SeenDirectories& seen = {});
    bool compare_files(const SeenDirectories& seen = {}, const FileDifferences* found = nullptr);

    // Opens a directory in Dir1 as a double-click does; one that cannot be opened is told in
    // an Error box and nothing moves.
    void open_directory(const std::string& path);

    // Event handlers. A click's handler says whether it did anything: false when its
    // command could not start (nothing opened, no archive, the data directory busy...).
    void Dir1_Change();
    bool Command1_Click(); // Store Tree
    bool Command4_Click(); // ScanTree
    bool Command2_Click(); // Store system
    bool Command3_Click(); // Scan system
    bool Command5_Click(); // Help

    // What a click on a command would do now; asks the disk whether an archive exists.
    CommandPreview preview(CommandId command) const;

    // Where a check's deletions go: to the trash (the default) or, when asked, for good.
    void set_deletion(Deletion how) { deletion_ = how; }
    Deletion deletion() const { return deletion_; }

    const Platform& platform() const { return platform_; }
    FeedbackSurface& surface() { return surface_; }
    char sep() const { return platform_.separator(); }
    // How the platform matches names and paths: byte for byte, or ignoring case.
    const NameMatch& names() const { return names_; }

    WindowState state;
    DirList Dir1;
    FileList File1;

  private:
    // The file check's steps.
    void compare_block(const NameList& stored, const NameList& current);
    void report_block(const FileDifferences& found, const BlockDifference& block);
    void show_block(std::size_t level, const std::string& dir, const SeenDirectories& seen);
    std::string report_file_differences(const FileDifferences& found,
                                        const std::vector<std::string>& stored_dirs,
                                        const std::vector<std::string>& current_dirs,
                                        const SeenDirectories& seen);
    std::optional<std::string> compare_file_blocks(const SeenDirectories& seen);
    bool delete_redundant_files(const SeenDirectories& seen, TrashCan* trash);
    void end_file_check(bool all_deleted);
    void reset_progress();

    class StoringVisitor;
    std::string walk_failure_cause(const std::exception& failure, const std::string& start) const;
    // A walk that fails shows the light "failed" (when given) before its Error box.
    StoreOutcome store_tree_recording(SeenDirectories* seen, Durability durability,
                                      std::optional<Light> failed);
    // The line for a file that stands in place but that the system could not confirm durable.
    static std::string replaced_unconfirmed(const std::string& what, const std::error_code& cause);
    std::optional<FileIdentity> data_directory_identity() const;

    // The data directory's lock for one command; nothing, after an Error box, when another
    // process holds it or it cannot be taken.
    std::unique_ptr<DirectoryLock> lock_data_directory();

    void tell_whose_archive_is_replaced();
    void tell_directory_cannot_be_opened(const FileServiceError& failure);

    // The two halves that the tree commands and the system commands share.
    void storing_flow();
    void checking_flow_from_walk();

    // True when Dir1's open directory has an archive and is its highlighted entry, as a
    // double-click leaves it: the only selection that is checked. An archive whose existence
    // cannot be tested is told, with the cause, and turns the light red.
    bool selection_checkable();
    // The same rule without telling anything: the archive bound, the entry highlighted and
    // the open directory in, whether a check would run (and why not) out.
    CommandPreview check_preview(const std::string& archive, const std::string& highlighted,
                                 const std::string& open) const;
    // The archive the engine binds once the lists stand on a directory: moving there raises
    // Dir1's Change only when they stand elsewhere.
    std::string archive_bound_at(const std::string& directory) const;
    CommandPreview system_preview(bool checking) const;

    // Moves both lists to a directory (raising Dir1's Change) and repaints. Throws
    // FileServiceError when the directory cannot be opened.
    void move_lists(const std::string& directory);

    // The system commands' ini phase: what it has to tell, and what went wrong.
    struct IniPhase {
        std::vector<std::string> notes;
        std::vector<std::string> problems;
        // The report's lines of the phase: its notes, then its problems.
        std::vector<std::string> lines() const {
            std::vector<std::string> all = notes;
            all.insert(all.end(), problems.begin(), problems.end());
            return all;
        }
    };
    IniPhase store_ini_files();
    IniPhase restore_ini_files();
    void finish_ini_phase(const IniPhase& phase);
    void report_ini_phase(const IniPhase& phase);
    void keep_ini_phase_in_report(const IniPhase& phase);
    void copy_listed_files(const std::string& destination, IniPhase& phase);
    bool moving_lists(const std::function<bool()>& steps);
    bool system_directory_known();

    void light(Light which);

    const Platform& platform_;
    NameMatch names_;
    FeedbackSurface& surface_;
    Deletion deletion_ = Deletion::ToTrash;
};

// The walker's one Error box text, whatever failed.
inline constexpr std::string_view kWalkFailedText =
    "Your system cannot be scanned correctly due to non standard or non English file names .";

} // namespace arborin
