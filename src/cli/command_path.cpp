/*
 * Turns a command-line path into the absolute, lexically tidied form the window uses. rooted()
 * first gives a relative path a root, then command_line_path splits what follows that root at the
 * separator and rebuilds it part by part. Where roots are drives, slashes become the style's
 * separator before rooting, so root_length and the split both see only one separator.
 */
#include "cli/command_path.h"

#include "platform/paths.h"

#include <vector>

namespace arborin::cli {

namespace {

// The path with a root in front: the working directory's, or its drive's.
std::string rooted(const std::string& path, std::string_view working_dir, const PathStyle& style) {
    if (is_absolute_path(path, style)) {
        return path;
    }
    const char sep = style.separator;
    if (style.drive_roots) {
        if (!path.empty() && path.front() == sep) {
            // A path starting at the separator keeps the first two characters of the working
            // directory, its drive and colon: with the working directory C:\work, \tmp becomes
            // C:\tmp.
            return std::string(working_dir.substr(0, 2)) + path;
        }
        if (path.size() >= 2 && path[1] == ':') {
            // A drive without a separator: taken from that drive's root.
            return path.substr(0, 2) + sep + path.substr(2);
        }
    }
    return join_path(working_dir, path, sep);
}

} // namespace

std::string command_line_path(std::string_view path, std::string_view working_dir,
                              const PathStyle& style) {
    const char sep = style.separator;
    std::string spelt(path);
    if (style.drive_roots) {
        for (char& c : spelt) {
            c = c == '/' ? sep : c;
        }
    }
    const std::string full = rooted(spelt, working_dir, style);
    const std::size_t root = root_length(full, style);
    std::vector<std::string_view> parts;
    const std::string_view rest = std::string_view(full).substr(root);
    // The loop also runs once when begin equals rest.size(), so the last part is read even when it
    // is empty. A find with no separator left is clamped to the end. Example: a/./b/../c keeps a,
    // drops the ".", pushes b, pops it for "..", then pushes c, giving a and c.
    for (std::size_t begin = 0; begin <= rest.size();) {
        const std::size_t end = std::min(rest.find(sep, begin), rest.size());
        const std::string_view part = rest.substr(begin, end - begin);
        if (part == "..") {
            // A ".." with nothing before it is dropped, so a root followed by ".." stays the root.
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        begin = end + 1;
    }
    // The root is kept as spelt, and each kept part is joined after it.
    std::string out = full.substr(0, root);
    for (const std::string_view part : parts) {
        out = join_path(out, part, sep);
    }
    return out;
}

} // namespace arborin::cli
