/*
 * Steps that the directory check and the file check both take around deleting redundant entries,
 * all reading the scan root and findings from engine.state. A check calls them in order:
 * trash_for_deletion picks where entries go, deletion_confirmed asks the user, and deletion_hooks
 * ties a RedundantDeleter's report lines, listing changes and result events to the engine's
 * surface and lists. After the deletion, tell_where_deleted reports what reached the trash and
 * return_lists_to_root puts the lists back. stop_on_bad_snapshot ends a check on a snapshot file
 * it cannot use.
 */
#include "core/check_steps.h"

#include "compare/deletion_preview.h"
#include "snapshot/snapshot_reader.h"

namespace arborin {

void return_lists_to_root(Engine& engine) {
    const std::string& root = engine.state.scan_root;
    // The lists show the checked directory again; its entries are read when something asks
    // for them, so a large directory is not read once more only to stand on it.
    engine.Dir1.open_to_show(root);
    engine.File1.show_unread(root);
    if (engine.platform().entry_kind(root) != EntryKind::Directory) {
        // The checked directory itself can no longer be read: the lists stand on it anyway,
        // showing no entries, and the report says why.
        engine.surface().append_line("The checked directory " + root + " cannot be read any more");
    }
}

void stop_on_bad_snapshot(Engine& engine, const SnapshotError& failure) {
    engine.red();
    // The advice depends on which file failed: a bad archive needs the tree stored again, while
    // any other role, such as the junk file, needs only a new check.
    engine.tell_error(failure.what(), failure.role() == kArchiveRole
                                          ? "Store the tree again to replace the archive ."
                                          : "Check the tree again .");
}

std::unique_ptr<TrashCan> trash_for_deletion(const Engine& engine) {
    if (engine.deletion() == Deletion::ForGood) {
        return nullptr;
    }
    return engine.platform().open_trash(engine.state.scan_root);
}

void tell_where_deleted(Engine& engine, const RedundantDeleter& deleter, const TrashCan* trash) {
    const std::size_t moved = deleter.moved_to_trash();
    // Nothing is written when deleting for good or when no entry reached the trash.
    if (trash == nullptr || moved == 0) {
        return;
    }
    // With moved == 1 this reads "1 entry went to the Trash <place> : the file manager's Trash
    // restores it to where it was ."; a trash with no known place leaves that part empty.
    engine.surface().append_line(
        with_thousands(moved) + (moved == 1 ? " entry went" : " entries went") + " to the Trash " +
        trash->place().value_or("") + " : the file manager's Trash restores " +
        (moved == 1 ? "it" : "them") + " to where " + (moved == 1 ? "it was ." : "they were ."));
}

bool deletion_confirmed(Engine& engine, Prompt prompt, std::string_view question,
                        std::string_view archive_root, const TrashCan* trash) {
    const auto& s = engine.state;
    engine.red();
    // Matched through names(), so where names ignore case a difference in letter case alone does
    // not block the deletion.
    if (!engine.names().same(archive_root, s.scan_root)) {
        engine.surface().append_line("The archive " + s.archive_name + " was stored for " +
                                     std::string(archive_root) + ", not for " + s.scan_root +
                                     " : nothing is offered for deletion");
        return false;
    }
    const std::string detail =
        deletion_preview(s.kind, s.redundant_list, s.redundant_count, s.scan_root, engine.sep()) +
        "\n" +
        deletion_destination(s.redundant_count, trash, engine.deletion() == Deletion::ForGood);
    if (engine.surface().ask(prompt, question, detail) != Answer::Ok) {
        return false;
    }
    // Told only after Ok, so a declined prompt leaves the disk marked unchanged.
    engine.surface().disk_may_change();
    return true;
}

RedundantDeleter::Hooks deletion_hooks(Engine& engine) {
    // Each hook captures the engine by reference, so the hooks must not outlive it.
    return {[&engine](std::string_view line) { engine.surface().append_line(line); },
            [&engine](const ListingPtr& listing) {
                engine.Dir1.open(listing);
                engine.File1.show(listing);
            },
            [&engine](std::string_view path, bool directory, std::string_view failure) {
                using Kind = ResultEvent::Kind;
                // An empty failure text marks success: the event is Deleted, otherwise NotDeleted
                // carrying that text.
                engine.surface().record(
                    {failure.empty() ? Kind::Deleted : Kind::NotDeleted, directory, path, failure});
            }};
}

} // namespace arborin
