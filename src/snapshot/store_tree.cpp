#include "core/engine.h"
#include "platform/paths.h"
#include "snapshot/snapshot_writer.h"

#include <optional>
#include <vector>

namespace arborin {

namespace {

// Keeps a file's former content aside (under a hidden name beside it, so that a snapshot
// of its own directory never lists it) until the new content is complete; puts it back
// when the new content fails.
class KeptAside {
  public:
    KeptAside(const Platform& platform, std::string path)
        : platform_(platform), path_(std::move(path)), aside_(platform.hidden_sibling(path_)) {
        // Only a file is kept aside; anything else in the target's place makes the open fail.
        const auto kind = platform_.entry_kind(path_);
        if (kind != EntryKind::File && kind != EntryKind::Link) {
            return;
        }
        if (const auto ec = platform_.rename_file(path_, aside_)) {
            throw FileServiceError(path_, ec, "cannot keep the former content of");
        }
        kept_ = true;
    }

    // The new content is complete: the former one is no longer needed. A leftover copy is
    // hidden and replaced by the next walk, so a failure to remove it is harmless.
    void discard() {
        if (kept_) {
            (void)platform_.delete_file(aside_);
            kept_ = false;
        }
    }

    // Puts the file back as it was before the walk: its former content, or no file at all.
    // Gives the reason when that failed.
    std::string restore() {
        std::string problem;
        if (const auto ec = platform_.delete_file(path_); ec && platform_.entry_kind(path_)) {
            problem = "cannot remove the incomplete " + path_ + ": " + ec.message();
        }
        if (kept_) {
            if (const auto ec = platform_.rename_file(aside_, path_)) {
                problem = "cannot put back the former " + path_ + " (kept as " + aside_ +
                          "): " + ec.message();
            }
            kept_ = false;
        }
        return problem;
    }

  private:
    const Platform& platform_;
    std::string path_;
    std::string aside_;
    bool kept_ = false;
};

void check_line(std::string_view name, const std::string& where) {
    if (breaks_line(name)) {
        throw FileServiceError(where, "the name \"" + std::string(name) + "\" in " + where +
                                          " holds a line break, which a snapshot cannot record");
    }
}

} // namespace

// Walks the tree under Dir1's open directory depth first, moving both lists from directory
// to directory, and writes one block per directory into target_file. Each directory is read
// once, on the way down; the way back up shows the listing the walk still holds for it.
void Engine::store_tree() {
    auto& s = state;
    s.store_ok = true;
    s.busy = true;
    s.depth = 0;
    s.child_idx[0] = 1;

    std::vector<ListingPtr> held(kMaxDepth + 1);
    std::optional<KeptAside> kept;
    std::optional<SnapshotWriter> out;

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
        kept.emplace(platform_, s.target_file);
        out.emplace(s.target_file);
        // Reading the start directory afresh also puts its highlight back on itself, so the
        // walk begins with its first subdirectory whatever entry the user highlighted.
        held[0] = read_listing(platform_, Dir1.path());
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
                held[s.depth] = read_listing(platform_, child);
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
        kept->discard();
        surface_.set_progress_value(0);
        s.busy = false;
    } catch (const std::exception& failure) {
        std::string detail = failure.what();
        out.reset();
        if (kept) {
            if (auto problem = kept->restore(); !problem.empty()) {
                detail += "\n" + problem;
            }
        }
        surface_.error_box(kWalkFailedText, detail);
        // The lists go back to the start directory, so that nothing that follows can take
        // the directory where the walk stopped for the one the user chose.
        if (held[0]) {
            show(held[0]);
        }
        s.store_ok = false;
        s.busy = false;
    }
}

} // namespace arborin
