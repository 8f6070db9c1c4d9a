#pragma once

#include "platform/platform.h"

#include <string>

namespace arborin {

// Removes the scratch files that replacements killed before they ended left in a directory,
// opened by the platform's own means.
template <typename OpenDirectory>
void remove_scratch_files_in(const std::string& directory, OpenDirectory open_directory) {
    try {
        const auto dir = open_directory(directory);
        for (const auto& entry : dir->list()) {
            if (entry.kind == EntryKind::File && entry.name.starts_with(kReplacementPrefix)) {
                (void)dir->remove_file(entry.name);
            }
        }
    } catch (const FileServiceError&) {
        // Leftovers are never read and the walk leaves them out: one that stays is harmless.
    }
}

} // namespace arborin
