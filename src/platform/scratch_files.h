#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <random>
#include <string>

namespace arborin {

// A scratch file's name that no other process picks at the same moment: the process and 64
// random bits. Creating the file exclusively settles any remaining clash.
inline std::string random_scratch_file_name(std::uint32_t process) {
    std::random_device random;
    const std::uint64_t bits = (std::uint64_t{random()} << 32) ^ random();
    return scratch_file_name(process, bits);
}

// Removes the scratch files that replacements killed before they ended left in a directory,
// opened by the platform's own means: regular files of the scratch name's whole form only,
// never a link or a directory.
template <typename OpenDirectory>
void remove_scratch_files_in(const std::string& directory, OpenDirectory open_directory) {
    try {
        const auto dir = open_directory(directory);
        for (const auto& entry : dir->list()) {
            if (entry.kind == EntryKind::File && is_scratch_file_name(entry.name)) {
                (void)dir->remove_file(entry.name);
            }
        }
    } catch (const FileServiceError&) {
        // Leftovers are never read and the walk leaves them out: one that stays is harmless.
    }
}

} // namespace arborin
