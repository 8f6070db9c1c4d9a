#pragma once

#include <cstdint>
#include <string>

namespace arborin::bench {

enum class TreeShape {
    Deep, // n directories (the root included), fan-out 8, 10 files in each
    Wide, // the root with n empty subdirectories
    Flat, // the root with n files
};

inline constexpr int kDeepFanOut = 8;
inline constexpr int kFilesPerDeepDirectory = 10;

struct TreeCounts {
    std::int64_t directories = 0; // the root included
    std::int64_t files = 0;
    int depth = 0; // levels below the root
};

// Builds a tree of the given shape under root, which must not exist or be empty. Names are
// deterministic: directories d00001, d00002, ..., files f00001.txt, ... Throws
// std::system_error on any file-system failure.
TreeCounts generate_tree(TreeShape shape, std::int64_t n, const std::string& root);

// Adds percent % of the tree's file count as new files (a00001.txt, ...), spread round-robin
// over its directories in name order. Links are not followed. Returns how many were added.
std::int64_t add_files(const std::string& root, double percent);

} // namespace arborin::bench
