#pragma once

#include "platform/paths.h"
#include "platform/platform.h"
#include "snapshot/listing.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arborin {

// The program's own files, which no snapshot may list: otherwise a check would report them
// and offer to delete them. In the data directory the scratch files (the junk file, the lock
// file, replacements under way) are left out; when the data directory lies inside the walked
// tree it is left out whole, archives and ini store included. An archive written into the
// walked data directory lists itself, as it stands there once the walk has ended. Where
// names ignore case, the data directory and these files are found whatever the case of the
// walk's spelling.
class OwnFiles {
  public:
    OwnFiles(std::string data_dir, std::string junk_name, std::string target_name, char sep,
             NameMatch names = {});

    bool is_scratch(std::string_view name) const;

    // The listing as a snapshot records it: the same listing when the program's files are
    // not in it, else a copy without them.
    ListingPtr leave_out(ListingPtr listing) const;

  private:
    bool is_data_dir(std::string_view path_key) const;
    std::optional<std::string_view> data_dir_child(std::string_view path_key) const;
    bool lists_target(const NameList& files) const;

    NameMatch names_;
    char sep_;
    // Keys: the names themselves where names are matched byte for byte.
    std::string data_dir_key_;
    std::string junk_key_;
    std::string target_name_; // as spelled: it may be added to the data directory's listing
    std::string lock_key_;
    std::string replacement_key_;
};

} // namespace arborin
