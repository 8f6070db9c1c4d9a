#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace arborin {

// How many levels below its start directory a walk may go.
inline constexpr int kMaxDepth = 20;

// The fields that every procedure of the main window shares. They live as long as the
// window; nothing of them is saved between runs. The scratch counters of the original
// procedures (a loop counter, a search position, a block number) are locals where used.
struct WindowState {
    std::string win_buf;      // the system directory as the platform reported it
    std::string win_dir;      // the system directory whose ini files are kept
    std::string temp_dir;     // win_dir + separator + "temp" + separator, lower case
    std::string home_dir;     // the data directory: archives, junk file, ini store
    std::string scan_root;    // the directory a check compares with its archive
    std::string ini_store;    // home_dir + separator + "windows"
    std::string archive_name; // archive of the directory last opened in Dir1
    std::string junk_file;    // home_dir + separator + "junk.tmp"
    std::string target_file;  // the file the walker writes
    std::string dir_prefix;   // a directory path ending with the separator

    int depth = 0; // the walk's level below its start directory, 0 to kMaxDepth
    std::array<std::string, kMaxDepth + 1> path_stack{}; // parent of the level-d directory
    std::array<std::size_t, kMaxDepth + 1> child_idx{};  // next subdirectory, counted from 1

    bool busy = false; // a walk or a check moves Dir1: its Change does nothing

    std::vector<std::string> stored_list;    // entries read from the archive
    std::vector<std::string> current_list;   // entries read from the junk file
    std::vector<std::string> redundant_list; // current entries the archive lacks
    std::size_t stored_count = 0;
    std::size_t current_count = 0;

    std::string nl; // the line break of reports and snapshots: CR LF
    std::string line_buf;
    std::string kind; // "Dir" or "File"

    std::size_t errors = 0; // missing_count + redundant_count after the last comparison
    std::size_t redundant_count = 0;
    std::size_t missing_count = 0;
    std::size_t dir_count = 0; // directory blocks in the archive

    bool file_mode = false; // the file check runs one comparison per directory block
    bool store_ok = false;  // outcome of the last walk

    std::string help_text; // the report pane's text as the window was designed
};

} // namespace arborin
