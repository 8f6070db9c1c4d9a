#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace arborin {
class DirList;
struct PathStyle;
} // namespace arborin

namespace arborin::shell {

// The name a directory row shows: its last path component, or the whole path for a root.
std::string shown_name(const std::string& path, const PathStyle& style);

// The rows a window shows for the directory list: the open directory's ancestors from the
// root down, each one step further in, the open directory, then its subdirectories one step
// further in still. Taken from the list when it has moved; rows of subdirectories read the
// list itself.
class DirectoryRows {
  public:
    // Takes the rows of the list as it stands now.
    void take(const DirList& list);

    int count() const { return static_cast<int>(ancestors_.size()) + subdirectories_; }
    // Rows above the subdirectories: the open directory and its ancestors.
    int ancestors() const { return static_cast<int>(ancestors_.size()); }
    bool is_ancestor(int row) const { return row >= 0 && row < ancestors(); }
    // How many steps in a row is indented.
    int indent(int row) const { return is_ancestor(row) ? row : ancestors(); }
    // The name a row shows, as bytes; empty for a row the list no longer has (it moved
    // since the rows were taken).
    std::string_view name(const DirList& list, int row) const;

    // The list's own index of a row (-1 the open directory, -2 ... its ancestors, 0 ... its
    // subdirectories), and back.
    int list_index_of_row(int row) const { return row - ancestors(); }
    int row_of_list_index(int list_index) const { return list_index + ancestors(); }

  private:
    std::vector<std::string> ancestors_; // shown names from the root down to the open one
    int subdirectories_ = 0;
};

} // namespace arborin::shell
