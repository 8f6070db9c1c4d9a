#include "core/list_watch.h"

namespace arborin {

ListMoves ListWatch::moves(const DirList& dirs, const FileList& files) const {
    ListMoves moves;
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

} // namespace arborin
