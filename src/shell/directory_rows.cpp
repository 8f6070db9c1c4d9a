/*
 * Turns a DirList into the names its rows show. Ancestor names are copied when take is called,
 * while subdirectory names are read from the list at each call.
 */
#include "shell/directory_rows.h"

#include "platform/paths.h"
#include "snapshot/dir_list.h"

namespace arborin::shell {

std::string shown_name(const std::string& path, const PathStyle& style) {
    return is_root_path(path, style) ? path : std::string(last_component(path, style.separator));
}

void DirectoryRows::take(const DirList& list) {
    ancestors_.clear();
    const int above = list.ancestor_count();
    const PathStyle style = list.path_style();
    // Indices -above through -1 run from the root down to the open directory. With above 3: -3 is
    // the root, -2 its child, -1 the open one.
    for (int index = -above; index <= -1; ++index) {
        ancestors_.push_back(shown_name(list.list(index), style));
    }
    subdirectories_ = static_cast<int>(list.list_count());
}

std::string_view DirectoryRows::name(const DirList& list, int row) const {
    if (is_ancestor(row)) {
        return ancestors_[static_cast<std::size_t>(row)];
    }
    if (!list.is_read()) {
        return {};
    }
    const auto& names = list.listing().subdirs;
    // Row ancestors() is subdirectory 0. A list that shrank since take gives an empty name rather
    // than a read past its end.
    const auto at = static_cast<std::size_t>(row - ancestors());
    return row >= ancestors() && at < names.size() ? names[at] : std::string_view();
}

} // namespace arborin::shell
