#pragma once

#include "platform/paths.h"
#include "platform/platform.h"
#include "snapshot/listing.h"

#include <optional>
#include <string>
#include <string_view>

namespace arborin {

// The program's own files, which no snapshot may list: otherwise a check would report them
// and offer to delete them. The data directory is known by its identity, however a walk
// reaches it (a link in the path, a bind mount, another case of its name): met below the start
// of a walk, it is left out whole; as the start itself, its own entries are (archives, the
// junk file, the lock, scratch files and the ini store), and whatever else it holds is listed.
class OwnFiles {
  public:
    // The names of the data directory's own entries besides archives, the lock and scratch
    // files.
    struct Names {
        std::string junk_file;
        std::string ini_store;
    };

    // data_dir is nullopt when the data directory could not be opened: no walk can then
    // read it either.
    OwnFiles(std::optional<FileIdentity> data_dir, std::string start, const Names& names,
             NameMatch match = {});

    // Reads a directory of a walk from the start as a snapshot records it.
    ListingPtr read(const DirectoryHandle& directory, const std::string& path,
                    TakeIdentity take_identity) const;

    // Whether a file of the data directory is the program's own.
    bool is_own_file(std::string_view name) const;

  private:
    bool is_scratch(std::string_view name) const;
    bool is_own_subdirectory(std::string_view name) const;
    ListingPtr without_own_entries(const ListingPtr& listing) const;

    std::optional<FileIdentity> data_dir_;
    std::string start_;
    NameMatch match_;
    // Keys: the names themselves where names are matched byte for byte.
    std::string junk_key_;
    std::string ini_store_key_;
    std::string lock_key_;
};

} // namespace arborin
