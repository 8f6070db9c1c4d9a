#pragma once

#include <algorithm>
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

// A directory path as the walk writes it: absolute, no separator at its end (a root aside),
// no empty part and no "." or ".." part. Any other spelling would name a directory that the
// walk lists under another path, so that it would be reported missing and redundant at once.
inline bool is_walk_path(std::string_view path, char sep) {
    if (path.empty() || path.front() != sep) {
        return false;
    }
    if (path.size() == 1) {
        return true;
    }
    for (std::size_t at = 1; at <= path.size();) {
        const std::size_t next = std::min(path.find(sep, at), path.size());
        const std::string_view part = path.substr(at, next - at);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        at = next + 1;
    }
    return true;
}

// The part of a path after its last separator.
inline std::string_view last_component(std::string_view path, char sep) {
    const auto at = path.rfind(sep);
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

} // namespace arborin
