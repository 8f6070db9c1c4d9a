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

bool archive_exists(const Platform& platform, std::string_view archive_name) {
    return !archive_name.empty() && platform.file_exists(archive_name, false);
}

} // namespace arborin
