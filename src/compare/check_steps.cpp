#include "compare/check_steps.h"

#include "compare/deletion_preview.h"
#include "compare/snapshot_reader.h"
#include "platform/paths.h"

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
    auto& s = engine.state;
    s.file_mode = false;
    engine.red();
    engine.surface().error_box(failure.what(), {});
    s.busy = false;
    s.check_failed = true;
}

bool deletion_confirmed(Engine& engine, std::string_view question, std::string_view archive_root) {
    const auto& s = engine.state;
    engine.red();
    if (archive_root != s.scan_root) {
        engine.surface().append_line("The archive " + s.archive_name + " was stored for " +
                                     std::string(archive_root) + ", not for " + s.scan_root +
                                     " : nothing is offered for deletion");
        return false;
    }
    return engine.surface().query(question, deletion_preview(s.kind, s.redundant_list,
                                                             s.redundant_count)) == Answer::Ok;
}

RedundantDeleter::RedundantDeleter(Engine& engine)
    : engine_(engine), root_prefix_(join_path(engine.state.scan_root, {}, engine.sep())) {}

// Why an entry must not be deleted, if it must not: it lies outside the checked tree, or a
// directory on the way down to it (the entry itself too, for a directory) is not a real
// directory, so that following the path would leave the tree through a link.
std::optional<std::string> RedundantDeleter::leaves_tree(const std::string& path,
                                                         bool entry_is_directory) {
    const char sep = engine_.sep();
    const std::string outside = "it is not inside " + engine_.state.scan_root;
    if (path.size() <= root_prefix_.size() || !path.starts_with(root_prefix_)) {
        return outside;
    }
    for (std::size_t at = root_prefix_.size(); at <= path.size();) {
        const std::size_t next = std::min(path.find(sep, at), path.size());
        const std::string_view part(path.data() + at, next - at);
        if (part.empty() || part == "." || part == "..") {
            return outside;
        }
        at = next + 1;
    }

    const std::string_view way = entry_is_directory
                                     ? std::string_view(path)
                                     : std::string_view(path).substr(0, path.rfind(sep));
    if (way.size() < root_prefix_.size() || way == verified_dir_) {
        return std::nullopt;
    }
    for (std::size_t at = way.find(sep, root_prefix_.size());; at = way.find(sep, at + 1)) {
        const std::string step(way.substr(0, at));
        const auto kind = engine_.platform().entry_kind(step);
        if (!kind) {
            return step + " does not exist";
        }
        if (*kind == EntryKind::Link) {
            return step + " is a symbolic link";
        }
        if (*kind != EntryKind::Directory) {
            return step + " is not a directory";
        }
        if (at == std::string_view::npos) {
            break;
        }
    }
    verified_dir_.assign(way);
    return std::nullopt;
}

void RedundantDeleter::pass_over(const std::string& path, std::string_view reason) {
    engine_.surface().append_line(path + " was not deleted: " + std::string(reason));
    all_deleted_ = false;
}

void RedundantDeleter::report_failure(const std::string& path, std::string_view reason) {
    engine_.surface().append_line(path + " could not be deleted: " + std::string(reason));
    all_deleted_ = false;
}

void RedundantDeleter::remove_file(const std::string& path) {
    const Platform& platform = engine_.platform();
    engine_.surface().append_line(path + " Deleted");
    // Clearing a read-only mark can only matter if the deletion then fails, and that
    // failure is reported with its own reason.
    (void)platform.set_attributes_normal(path);
    if (const auto ec = platform.delete_file(path)) {
        report_failure(path, ec.message());
    }
}

void RedundantDeleter::delete_file(const std::string& path) {
    if (auto why = leaves_tree(path, false)) {
        pass_over(path, *why);
        return;
    }
    if (engine_.platform().entry_kind(path) == EntryKind::Directory) {
        pass_over(path, "it is a directory now");
        return;
    }
    remove_file(path);
}

void RedundantDeleter::delete_directory(const std::string& dir) {
    if (auto why = leaves_tree(dir, true)) {
        pass_over(dir, *why);
        return;
    }
    try {
        engine_.Dir1.set_path(dir);
        engine_.File1.show(engine_.Dir1.shared_listing());
    } catch (const FileServiceError& failure) {
        report_failure(dir, failure.what());
        return;
    }
    // The listing was read before the first deletion and is not read again.
    const FileList& files = engine_.File1;
    for (std::size_t i = 0; i < files.list_count(); ++i) {
        remove_file(join_path(dir, files.list(i), engine_.sep()));
    }
    engine_.surface().append_line(dir + " Deleted");
    if (const auto ec = engine_.platform().remove_directory(dir)) {
        report_failure(dir, ec.message());
    }
}

} // namespace arborin
