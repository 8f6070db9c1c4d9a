#pragma once

#include <string>
#include <string_view>

namespace arborin {

// A child's full path: the parent, a separator unless the parent already ends with one
// (only a root does), then the name.
inline std::string join_path(std::string_view dir, std::string_view name, char sep) {
    std::string path;
    path.reserve(dir.size() + 1 + name.size());
    path.append(dir);
    if (path.empty() || path.back() != sep) {
        path.push_back(sep);
    }
    path.append(name);
    return path;
}

// The part of a path after its last separator.
inline std::string_view last_component(std::string_view path, char sep) {
    const auto at = path.rfind(sep);
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

} // namespace arborin
