#pragma once

#include "snapshot/dir_list.h"
#include "snapshot/file_list.h"

#include <cstdint>
#include <string>

namespace arborin {

// What moved in Dir1 and File1 since a window last showed them.
struct ListMoves {
    bool directory = false; // Dir1 stands on another directory or shows other entries
    bool highlight = false; // Dir1's highlighted entry (always with directory)
    bool files = false;     // File1 shows other files
    bool any() const { return directory || highlight || files; }
};

// Tells a window which of the engine's lists moved since it last asked, from the lists' own
// change marks, so that it redraws only those.
class ListWatch {
  public:
    // What moved since the lists were last shown; everything before they ever were.
    ListMoves moves(const DirList& dirs, const FileList& files) const;
    // The window now shows the lists as they stand (after its views read them, which may
    // have read a directory shown unread).
    void shown(const DirList& dirs, const FileList& files);

  private:
    bool seen_ = false;
    std::uint64_t dir_revision_ = 0;
    int dir_index_ = 0;
    std::uint64_t file_revision_ = 0;
};

// Reads the lists' directory again, as a window does when the user comes back to it: the
// disk may have changed meanwhile. The highlighted subdirectory stays highlighted while it
// is still there; a directory gone or unreadable shows no entries.
void read_lists_again(DirList& dirs, FileList& files);

} // namespace arborin
