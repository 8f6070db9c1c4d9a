/*
 * Names archive files in the data directory after a directory's last component and its depth below
 * the root, and tells whether a file name has that form.
 */
#include "snapshot/archive.h"

#include "platform/paths.h"

#include <algorithm>

namespace arborin {

std::string archive_path_for(std::string_view directory, std::string_view home_dir,
                             const PathStyle& style) {
    const char sep = style.separator;
    const std::string_view names = after_root(directory, style);
    // A root has no names after it and gets Root.0.
    if (names.empty()) {
        return join_path(home_dir, "Root.0", sep);
    }
    // Depth counts the components: for names a\b, one separator gives depth 2 and the archive b.2.
    const auto depth = std::count(names.begin(), names.end(), sep) + 1;
    return join_path(home_dir,
                     std::string(last_component(names, sep)) + "." + std::to_string(depth), sep);
}

std::string archive_path_for(std::string_view directory, std::string_view home_dir, char sep) {
    const PathStyle style{.separator = sep, .drive_roots = sep == '\\'};
    return archive_path_for(directory, home_dir, style);
}

bool has_archive_name(std::string_view name) {
    const auto point = name.rfind('.');
    // A leading point, or nothing after the last point, is not the form: .5 and Root. both fail,
    // while Root.0 passes.
    if (point == std::string_view::npos || point == 0 || point + 1 == name.size()) {
        return false;
    }
    const std::string_view depth = name.substr(point + 1);
    return std::ranges::all_of(depth, [](char c) { return c >= '0' && c <= '9'; });
}

bool archive_exists(const Platform& platform, std::string_view archive_name) {
    return !archive_name.empty() && platform.file_exists(archive_name, false);
}

} // namespace arborin
