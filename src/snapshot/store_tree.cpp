#include "core/engine.h"
#include "platform/paths.h"
#include "snapshot/own_files.h"
#include "snapshot/snapshot_writer.h"

#include <optional>
#include <vector>

namespace arborin {

namespace {

void check_line(std::string_view name, const std::string& where) {
    if (breaks_line(name)) {
        throw FileServiceError(where, "the name \"" + std::string(name) + "\" in " + where +
                                          " holds a line break, which a snapshot cannot record");
    }
}

} // namespace

bool Engine::store_tree() {
    return walk_tree(nullptr);
}

std::optional<SeenDirectories> Engine::store_tree_seeing() {
    SeenDirectories seen;
    if (!walk_tree(&seen)) {
        return std::nullopt;
    }
    return seen;
}

// Walks the tree under Dir1's open directory depth first, moving both lists from directory
// to directory, and writes one block per directory into target_file. Each directory is read
// once, on the way down; the way back up shows the listing the walk still holds for it.
// The target is replaced only when the walk has succeeded: a walk that fails or is killed
// leaves it as it was.
bool Engine::walk_tree(SeenDirectories* seen) {
    auto& s = state;
    s.store_ok = true;
    s.busy = true;
    s.depth = 0;
    s.child_idx[0] = 1;

    const OwnFiles own{s.home_dir, std::string(last_component(s.junk_file, sep())),
                       std::string(last_component(s.target_file, sep()))};
    std::vector<ListingPtr> held(kMaxDepth + 1);
    std::optional<SnapshotWriter> out;

    const auto read = [&](const std::string& path) {
        auto listing = without_own_files(read_listing(platform_, path), own, sep());
        if (seen != nullptr) {
            seen->record(listing->path, listing->identity);
        }
        return listing;
    };
    const auto write_block = [&](const Listing& dir) {
        check_line(dir.path, dir.path);
        out->begin_block(File1.path());
        for (std::size_t i = 0; i < File1.list_count(); ++i) {
            const std::string& name = File1.list(i);
            check_line(name, dir.path);
            out->write_line(name);
        }
    };
    const auto show = [&](ListingPtr listing) {
        Dir1.open(listing);
        File1.show(std::move(listing));
    };

    try {
        out.emplace(platform_.replace_file(s.target_file));
        // Reading the start directory afresh also puts its highlight back on itself, so the
        // walk begins with its first subdirectory whatever entry the user highlighted.
        held[0] = read(Dir1.path());
        show(held[0]);
        write_block(*held[0]);

        for (;;) {
            const Listing& here = *held[s.depth];
            if (s.child_idx[s.depth] <= here.subdirs.size()) {
                const std::string child =
                    join_path(here.path, here.subdirs[s.child_idx[s.depth] - 1], sep());
                if (s.depth == kMaxDepth) {
                    throw FileServiceError(child, "the tree goes deeper than " +
                                                      std::to_string(kMaxDepth) +
                                                      " levels below its start: " + child);
                }
                ++s.depth;
                s.child_idx[s.depth] = 1;
                s.path_stack[s.depth] = Dir1.path();
                held[s.depth] = read(child);
                show(held[s.depth]);
                write_block(*held[s.depth]);
            } else {
                if (s.depth == 0) {
                    break;
                }
                held[s.depth].reset();
                --s.depth;
                ++s.child_idx[s.depth];
                show(held[s.depth]);
            }
            const double value = surface_.progress_value();
            surface_.set_progress_value(value < 100 ? value + 1 : 0);
        }

        out->close();
        surface_.set_progress_value(0);
        s.busy = false;
    } catch (const std::exception& failure) {
        // Dropping the unfinished snapshot removes its scratch file; the target is untouched.
        out.reset();
        surface_.error_box(kWalkFailedText, failure.what());
        // The lists go back to the start directory, so that nothing that follows can take
        // the directory where the walk stopped for the one the user chose.
        if (held[0]) {
            show(held[0]);
        }
        s.store_ok = false;
        s.busy = false;
    }
    return s.store_ok;
}

} // namespace arborin
