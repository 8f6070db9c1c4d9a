#include "snapshot/archive.h"

#include "platform/paths.h"

#include <algorithm>

namespace arborin {

std::string archive_path_for(std::string_view directory, std::string_view home_dir, char sep) {
    auto depth = static_cast<long>(std::count(directory.begin(), directory.end(), sep));
    std::string name(last_component(directory, sep));
    if (name.empty()) {
        name = "Root";
        --depth;
    }
    return join_path(home_dir, name + "." + std::to_string(depth), sep);
}

bool has_archive_name(std::string_view name) {
    const auto point = name.rfind('.');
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
