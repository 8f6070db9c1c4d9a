#pragma once

#include "platform/paths.h"
#include "platform/platform.h"
#include "snapshot/name_list.h"

#include <cstddef>
#include <string>
#include <vector>

namespace arborin {

// Where one directory's differing names lie in the pools of FileDifferences.
struct BlockDifference {
    std::size_t block = 0; // the directory's place among the current file's blocks
    std::size_t missing_begin = 0;
    std::size_t missing_end = 0;
    std::size_t redundant_begin = 0;
    std::size_t redundant_end = 0;
};

// The file names in which two snapshots differ, directory by directory: for each directory,
// the stored names the current block lacks, then the current names the stored block lacks,
// each in its own block's order. Only directories that differ are listed.
struct FileDifferences {
    // Both files list the same directories in the same order, so that every block was
    // compared with its pair; otherwise the lists below stop where the files parted.
    bool complete = false;
    NameList missing;
    NameList redundant;
    std::vector<BlockDifference> blocks;
};

// Both snapshots of a check read once: the directories each lists, in file order, and the
// differences of their files.
struct SnapshotPair {
    std::vector<std::string> stored_dirs;
    std::vector<std::string> current_dirs;
    FileDifferences files;
};

// Reads the archive and the junk file side by side, one pass each, comparing the names of
// each pair of blocks while both files list the same directories. A file that breaks the
// format throws SnapshotError; when both do, the archive's fault is the one told.
SnapshotPair read_snapshot_pair(const Platform& platform, const std::string& archive,
                                const std::string& junk, const NameMatch& names);

} // namespace arborin
