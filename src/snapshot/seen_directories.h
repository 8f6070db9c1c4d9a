#pragma once

#include "platform/platform.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace arborin {

// Which directory stood at each path a walk wrote into its snapshot. A check that deletes
// on the snapshot's word deletes only in directories that are still the ones it saw.
class SeenDirectories {
  public:
    void record(const std::string& path, FileIdentity identity) {
        identities_.insert_or_assign(path, identity);
    }
    std::optional<FileIdentity> find(const std::string& path) const {
        const auto found = identities_.find(path);
        if (found == identities_.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    bool empty() const { return identities_.empty(); }

  private:
    std::unordered_map<std::string, FileIdentity> identities_;
};

} // namespace arborin
