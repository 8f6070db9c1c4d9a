#include "core/engine.h"
#include "snapshot/archive.h"
#include "snapshot/snapshot_reader.h"

#include <algorithm>

namespace arborin {

std::unique_ptr<DirectoryLock> Engine::lock_data_directory() {
    const std::string& home = state.home_dir;
    try {
        auto lock = platform_.lock_directory(home);
        if (!lock) {
            tell_error("Another Arborin is working with the data directory " + home +
                           " : try again when it has finished .",
                       {});
            return nullptr;
        }
        // Only a process that died while replacing a file leaves scratch files behind, and
        // none of ours can be working now.
        platform_.remove_stale_replacements(home);
        return lock;
    } catch (const FileServiceError& failure) {
        tell_error("The data directory " + home + " cannot be used : " + failure.what(), {});
        return nullptr;
    }
}

bool Engine::Command1_Click() {
    if (!preview(CommandId::StoreTree).runs) {
        return false;
    }
    const auto lock = lock_data_directory();
    if (lock) {
        storing_flow();
    }
    return lock != nullptr;
}

void Engine::storing_flow() {
    auto& s = state;
    if (s.archive_name.empty()) {
        return;
    }
    const bool replacing = archive_exists(platform_, s.archive_name);
    if (replacing) {
        tell_whose_archive_is_replaced();
    }
    // The question names what it acts on: the lists may stand elsewhere than the user thinks.
    const std::string acts_on = "Directory " + Dir1.path() + "\nArchive " + s.archive_name;
    const auto question = replacing ? Prompt::ReplaceArchive : Prompt::CreateArchive;
    if (surface_.ask(question, replacing ? "O.K to REPLACE archive" : "O.K to CREATE archive",
                     acts_on) != Answer::Ok) {
        return;
    }
    surface_.disk_may_change();
    s.target_file = s.archive_name;
    yellow();
    const StoreOutcome outcome = store_tree();
    if (!outcome.stored) {
        // The light stays yellow: the report says that nothing was stored, so that yellow
        // does not read as work going on, nor an earlier store's line as this one's.
        surface_.append_own_line("Nothing was stored : the archive " + s.archive_name +
                                 " is as it was .");
        return;
    }
    green();
    surface_.replace_report("Tree stored in file " + s.archive_name);
    surface_.record({ResultEvent::Kind::Stored, false, s.archive_name, {}});
    if (outcome.unconfirmed) {
        surface_.append_own_line(
            replaced_unconfirmed("The archive " + s.archive_name, outcome.unconfirmed));
    }
}

// The new file stands in place and the former one is gone: it has been replaced, though a
// crash before the system writes its directory out might still bring the former one back.
std::string Engine::replaced_unconfirmed(const std::string& what, const std::error_code& cause) {
    return what +
           " has been replaced , but the system could not confirm that it is safely on "
           "the disk : " +
           cause.message() + " .";
}

// Archives are shared by directories of one name at one depth: before one directory's store
// replaces another's snapshot, the report names the directory that snapshot was stored for.
void Engine::tell_whose_archive_is_replaced() {
    const auto& s = state;
    try {
        SnapshotReader archive(platform_, s.archive_name, kArchiveRole);
        if (archive.next_block() && !names_.same(archive.block_path(), Dir1.path())) {
            surface_.append_text(s.nl);
            surface_.append_line("The archive " + s.archive_name + " holds the snapshot of " +
                                 archive.block_path() + " , not of " + Dir1.path() + " .");
        }
    } catch (const SnapshotError& failure) {
        surface_.append_text(s.nl);
        surface_.append_line(failure.what());
    }
}

CommandPreview Engine::check_preview(const std::string& archive, const std::string& highlighted,
                                     const std::string& open) const {
    using Held = CommandPreview::Held;
    CommandPreview preview;
    preview.directory = open;
    preview.archive = archive;
    if (archive.empty()) {
        preview.held = Held::NoDirectoryOpened;
    } else if (highlighted != open) {
        preview.held = Held::HighlightElsewhere;
        preview.highlighted = highlighted;
    } else if (const auto existence = platform_.test_existence(archive, false); existence.error) {
        preview.held = Held::ArchiveUnknown;
        preview.cause = existence.error.message();
    } else if (!existence.exists) {
        preview.held = Held::NoArchive;
    }
    preview.runs = preview.walks = preview.held == Held::None;
    return preview;
}

bool Engine::selection_checkable() {
    const CommandPreview check =
        check_preview(state.archive_name, Dir1.list(Dir1.list_index()), Dir1.path());
    if (check.held == CommandPreview::Held::ArchiveUnknown) {
        red();
        tell_error("The archive " + check.archive + " cannot be examined , so nothing is checked .",
                   check.cause);
    }
    return check.runs;
}

void Engine::tell_redundant_kept() {
    surface_.append_own_line("Nothing was deleted : the tree still differs from its archive by the "
                             "redundant entries above .");
}

// The report keeps what the box tells: the message, and below it the cause line by line, as
// the box shows them.
void Engine::tell_error(const std::string& message, const std::string& cause) {
    surface_.append_own_line(message);
    std::string_view rest = cause;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (end > 0) {
            surface_.append_line(rest.substr(0, end));
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    surface_.error_box(message, cause);
}

bool Engine::Command4_Click() {
    if (!selection_checkable()) {
        return false;
    }
    const auto lock = lock_data_directory();
    if (lock) {
        checking_flow_from_walk();
    }
    return lock != nullptr;
}

void Engine::checking_flow_from_walk() {
    auto& s = state;
    s.target_file = s.junk_file;
    s.scan_root = Dir1.path();
    const auto seen = store_tree_seeing();
    if (!seen) {
        return;
    }
    const FlagScope checking(s.busy);
    const auto found = compare_dir(*seen);
    if (!found) {
        return;
    }
    // Directories that differ end the check after its first stage.
    if (s.errors != 0) {
        surface_.record({ResultEvent::Kind::Checked, false, s.archive_name, {}});
    } else if (compare_files(*seen, &*found)) {
        surface_.append_text("(archive name is " + s.archive_name + " )");
        surface_.record({ResultEvent::Kind::Checked, false, s.archive_name, {}});
    }
}

} // namespace arborin
