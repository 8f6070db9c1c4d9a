#pragma once

#include "platform/platform.h"
#include "snapshot/listing.h"

#include <string>
#include <string_view>

namespace arborin {

// The program's own files, which no snapshot may list: otherwise a check would report them
// and offer to delete them. In the data directory the scratch files (the junk file, the lock
// file, replacements under way) are left out; when the data directory lies inside the walked
// tree it is left out whole, archives and ini store included. An archive written into the
// walked data directory lists itself, as it stands there once the walk has ended.
struct OwnFiles {
    std::string data_dir;
    std::string junk_name;
    std::string target_name; // the file the walk writes, in the data directory

    bool is_scratch(std::string_view name) const {
        return name == junk_name || name == kLockFileName || name.starts_with(kReplacementPrefix);
    }
};

// The listing as a snapshot records it: the same listing when the program's files are not
// in it, else a copy without them.
ListingPtr without_own_files(ListingPtr listing, const OwnFiles& own, char sep);

} // namespace arborin
