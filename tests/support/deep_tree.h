#pragma once

#include "core/window_state.h"
#include "support/temp_tree.h"

#include <string>

namespace arborin::testing {

// A directory deeper than a walk may go below tree: every walk of the tree fails, on every
// platform.
inline void add_too_deep_directory(const std::string& tree) {
    fs::path deep = native(tree);
    for (int level = 0; level <= kMaxDepth; ++level) {
        deep /= "d";
    }
    fs::create_directories(deep);
}

} // namespace arborin::testing
