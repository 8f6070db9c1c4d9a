/*
 * Flattens a FileList or DirList into a vector of its entries, from index 0 to list_count() minus
 * one, so a test can compare a whole listing against a literal vector with EXPECT_EQ.
 */
#pragma once

#include "snapshot/dir_list.h"
#include "snapshot/file_list.h"

#include <string>
#include <vector>

namespace arborin::testing {

// What the lists show, in their order.
inline std::vector<std::string> files_of(const FileList& list) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.list_count(); ++i) {
        names.emplace_back(list.list(i));
    }
    return names;
}

inline std::vector<std::string> subdirs_of(const DirList& list) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < list.list_count(); ++i) {
        paths.push_back(list.list(static_cast<int>(i)));
    }
    return paths;
}

} // namespace arborin::testing
