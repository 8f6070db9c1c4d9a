#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The name of entry `number` of a run whose largest number is `largest`: the prefix, the
// number zero-padded to at least five digits and to the width of `largest` (so that byte
// order and numeric order agree), then the suffix. numbered_name('f', 7, 10, ".txt") is
// "f00007.txt".
std::string numbered_name(char prefix, std::int64_t number, std::int64_t largest,
                          std::string_view suffix);

// Adds percent % of the tree's file count as new files (a00001.txt, ...), spread round-robin
// over its directories in name order. Links are not followed. Returns how many were added.
std::int64_t add_files(const std::string& root, double percent);

} // namespace arborin::bench
