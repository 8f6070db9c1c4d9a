/*
 * Works out from the lists' revision counters and Dir1's highlighted index what a window must
 * redraw, and rereads the lists' directory when the disk may have changed.
 */
#include "core/list_watch.h"

#include "platform/file_service_error.h"

namespace arborin {

ListMoves ListWatch::moves(const DirList& dirs, const FileList& files) const {
    ListMoves moves;
    // Before the first shown() every part counts as moved, and a new directory revision always
    // moves the highlight too.
    moves.directory = !seen_ || dirs.revision() != dir_revision_;
    moves.highlight = moves.directory || dirs.list_index() != dir_index_;
    moves.files = !seen_ || files.revision() != file_revision_;
    return moves;
}

void ListWatch::shown(const DirList& dirs, const FileList& files) {
    seen_ = true;
    dir_revision_ = dirs.revision();
    dir_index_ = dirs.list_index();
    file_revision_ = files.revision();
}

void read_lists_again(DirList& dirs, FileList& files) {
    const int index = dirs.list_index();
    const std::string highlighted = dirs.list(index);
    try {
        dirs.refresh();
    } catch (const FileServiceError&) {
        // Gone or unreadable: the list stands on it and shows no entries.
        dirs.open_to_show(dirs.path());
    }
    // A highlight is cleared first and set again only where an entry of the same name is still
    // listed; having none stays as it was.
    dirs.set_list_index(index < 0 ? index : -1);
    for (int i = 0; index >= 0 && i < static_cast<int>(dirs.list_count()); ++i) {
        if (dirs.list(i) == highlighted) {
            dirs.set_list_index(i);
            break;
        }
    }
    try {
        files.refresh();
    } catch (const FileServiceError&) {
        files.show_unread(files.path());
    }
}

} // namespace arborin
