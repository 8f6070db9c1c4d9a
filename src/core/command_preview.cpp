/*
 * Works out, without changing anything, what each of the five commands would do now, as a
 * CommandPreview. Store commands run only when an archive path is bound, checks are worked out by
 * check_preview, and Help always runs.
 */
#include "core/engine.h"
#include "snapshot/archive.h"

namespace arborin {

std::string Engine::archive_bound_at(const std::string& directory) const {
    // The open directory's archive is already bound in state.archive_name; any other directory
    // gets a path derived from home_dir and the platform's path style.
    if (directory == Dir1.path()) {
        return state.archive_name;
    }
    return archive_path_for(directory, state.home_dir, platform_.path_style());
}

// A system command first moves the lists onto the system directory (the highlight with
// them), then stores or checks whatever archive is bound there.
CommandPreview Engine::system_preview(bool checking) const {
    const auto& s = state;
    CommandPreview preview;
    if (s.win_dir.empty()) {
        preview.held = CommandPreview::Held::NoSystemDirectory;
        return preview;
    }
    const std::string archive = archive_bound_at(s.win_dir);
    if (checking) {
        preview = check_preview(archive, s.win_dir, s.win_dir);
    } else {
        preview.directory = s.win_dir;
        preview.archive = archive;
        // Storing still runs without an archive, since the lists move first, but it walks nothing
        // and is held as NoDirectoryOpened.
        preview.walks = !archive.empty();
        preview.held =
            archive.empty() ? CommandPreview::Held::NoDirectoryOpened : CommandPreview::Held::None;
        preview.runs = true;
    }
    // Set after both branches, because check_preview replaces the whole preview.
    preview.ini_store = s.ini_store;
    return preview;
}

CommandPreview Engine::preview(CommandId command) const {
    const auto& s = state;
    switch (command) {
    case CommandId::StoreTree: {
        CommandPreview store;
        store.runs = store.walks = !s.archive_name.empty();
        store.held =
            store.runs ? CommandPreview::Held::None : CommandPreview::Held::NoDirectoryOpened;
        store.directory = Dir1.path();
        store.archive = s.archive_name;
        return store;
    }
    case CommandId::ScanTree:
        // Passes the highlighted entry of Dir1 beside the open directory's path.
        return check_preview(s.archive_name, Dir1.list(Dir1.list_index()), Dir1.path());
    case CommandId::StoreSystem:
        return system_preview(false);
    case CommandId::ScanSystem:
        return system_preview(true);
    case CommandId::Help:
        break;
    }
    // Help, and any value the switch does not name, gets a preview that only runs.
    CommandPreview help;
    help.runs = true;
    return help;
}

} // namespace arborin
