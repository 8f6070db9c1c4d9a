#include "core/engine.h"
#include "core/system_rights.h"
#include "platform/file_service_error.h"
#include "platform/paths.h"
#include "snapshot/own_files.h"
#include "snapshot/snapshot_writer.h"
#include "snapshot/tree_walker.h"

#include <optional>

namespace arborin {

namespace {

void check_line(std::string_view name, const std::string& where) {
    if (breaks_line(name)) {
        throw FileServiceError(where, "the name \"" + std::string(name) + "\" in " + where +
                                          " holds a line break, which a snapshot cannot record");
    }
}

// A name holding a separator would read back as a path to somewhere else: every check of the
// snapshot would be refused.
void check_bare(std::string_view name, const std::string& where, const PathStyle& style) {
    if (!is_bare_name(name, style)) {
        throw FileServiceError(where, "the name \"" + std::string(name) + "\" in " + where +
                                          " holds a path separator, which a snapshot cannot "
                                          "record in a name");
    }
}

// Two subdirectories the platform takes for one name would be one directory listed twice,
// which no check can read back.
void check_distinct_subdirs(const Listing& dir, const NameMatch& names) {
    // Names matched by bytes are never listed twice.
    if (names.by_bytes()) {
        return;
    }
    if (const auto repeat = find_repeat(dir.subdirs, names)) {
        throw FileServiceError(dir.path, "the directories \"" +
                                             std::string(dir.subdirs[repeat->earlier]) +
                                             "\" and \"" + std::string(dir.subdirs[repeat->later]) +
                                             "\" in " + dir.path +
                                             " differ only in letter case, which this system "
                                             "ignores: a snapshot cannot tell them apart");
    }
}

} // namespace

// What the walk of store_tree does at each step: the lists follow it, every directory entered
// writes its block, and the bar counts the steps; where asked, it records each directory's
// identity as read. It runs on the calling thread, whoever reads the directories.
class Engine::StoringVisitor final : public TreeVisitor {
  public:
    StoringVisitor(Engine& engine, SnapshotWriter& out, SeenDirectories* seen,
                   ListingPtr& start_listing)
        : engine_(engine), style_(engine.platform_.path_style()), out_(out), seen_(seen),
          start_listing_(start_listing) {}

    void entered(const ListingPtr& directory, int depth) override {
        if (depth == 0) {
            start_listing_ = directory;
        }
        if (seen_ != nullptr) {
            seen_->record(directory->path, directory->identity);
            seen_->keep_if_large(directory);
        }
        auto& s = engine_.state;
        s.depth = depth;
        s.child_idx[depth] = 1;
        s.path_stack[depth] = engine_.Dir1.path();
        show(directory);
        write_block(*directory);
        if (depth > 0) {
            step_bar();
        }
    }

    void returned(const ListingPtr& directory, int depth, std::size_t next_child) override {
        engine_.state.depth = depth;
        engine_.state.child_idx[depth] = next_child;
        show(directory);
        step_bar();
    }

  private:
    void show(const ListingPtr& directory) {
        engine_.Dir1.open(directory);
        engine_.File1.show(directory);
    }

    void write_block(const Listing& dir) {
        const FileList& files = engine_.File1;
        check_line(dir.path, dir.path);
        // Each subdirectory's name is written as part of its own path line, further on.
        for (const std::string_view subdir : dir.subdirs) {
            check_bare(subdir, dir.path, style_);
        }
        check_distinct_subdirs(dir, engine_.names_);
        out_.begin_block(files.path());
        for (std::size_t i = 0; i < files.list_count(); ++i) {
            check_line(files.list(i), dir.path);
            check_bare(files.list(i), dir.path, style_);
            out_.write_line(files.list(i));
        }
    }

    void step_bar() {
        FeedbackSurface& surface = engine_.surface();
        const double value = surface.progress_value();
        surface.set_progress_value(value < 100 ? value + 1 : 0);
    }

    Engine& engine_;
    PathStyle style_;
    SnapshotWriter& out_;
    SeenDirectories* seen_;
    ListingPtr& start_listing_;
};

// Which directory the data directory is, to be known wherever a walk meets it. One that cannot
// be opened cannot be read by a walk either: there is nothing to leave out.
std::optional<FileIdentity> Engine::data_directory_identity() const {
    try {
        return platform_.open_directory(state.home_dir)->identity();
    } catch (const FileServiceError&) {
        return std::nullopt;
    }
}

// Why a walk failed, and, when the system refused a walk of the system directory for want of
// rights, how to get them.
std::string Engine::walk_failure_cause(const std::exception& failure,
                                       const std::string& start) const {
    std::string cause = failure.what();
    const auto* refused = dynamic_cast<const FileServiceError*>(&failure);
    if (refused != nullptr && lacks_rights(refused->code()) && !state.win_dir.empty() &&
        names_.same(start, state.win_dir)) {
        cause.append("\n").append(system_rights_step(platform_.path_style()));
    }
    return cause;
}

Engine::StoreOutcome Engine::store_tree() {
    // A failed store keeps the light its command lit: the report says that nothing was stored.
    return store_tree_recording(nullptr, Durability::Lasting, std::nullopt);
}

std::optional<SeenDirectories> Engine::store_tree_seeing() {
    SeenDirectories seen;
    // The check's junk file is read back at once and written anew by the next check.
    // A check that could not walk the tree found nothing: whatever the light showed before,
    // it must not stay green.
    if (!store_tree_recording(&seen, Durability::Scratch, Light::Red).stored) {
        return std::nullopt;
    }
    return seen;
}

// Walks the tree under Dir1's open directory, moving both lists from directory to directory,
// and writes one block per directory into target_file. The target is replaced only when the
// walk has succeeded: a walk that fails or is killed leaves it as it was.
Engine::StoreOutcome Engine::store_tree_recording(SeenDirectories* seen, Durability durability,
                                                  std::optional<Light> failed) {
    auto& s = state;
    s.store_ok = true;
    const FlagScope walking(s.busy);
    const std::string start = Dir1.path();
    const OwnFiles own(data_directory_identity(), start,
                       {std::string(last_component(s.junk_file, sep())),
                        std::string(last_component(s.ini_store, sep()))},
                       names_);
    // The identity costs a status call per directory: taken only for a check that needs it.
    const auto take_identity = seen != nullptr ? TakeIdentity::Yes : TakeIdentity::No;
    const auto read = [&own, take_identity](const DirectoryHandle& directory,
                                            const std::string& path) {
        return own.read(directory, path, take_identity);
    };
    ListingPtr start_listing;
    std::error_code unconfirmed;
    try {
        SnapshotWriter out(platform_.replace_file(s.target_file, durability));
        StoringVisitor visitor(*this, out, seen, start_listing);
        walk_tree(platform_, start, kMaxDepth, read, visitor);
        unconfirmed = out.close();
        surface_.set_progress_value(0);
    } catch (const std::exception& failure) {
        // The unfinished snapshot's scratch file is gone with the writer; the target is
        // untouched. No work goes on: the bar is empty, and the lists are back on the start
        // directory, so that neither the box nor anything that follows can take the directory
        // where the walk stopped for the one the user chose.
        s.store_ok = false;
        surface_.set_progress_value(0);
        if (start_listing) {
            Dir1.open(start_listing);
            File1.show(start_listing);
        }
        if (failed) {
            light(*failed);
        }
        tell_error(std::string(kWalkFailedText), walk_failure_cause(failure, start));
    }
    return {s.store_ok, unconfirmed};
}

} // namespace arborin
