#pragma once

// Pure rules for paths and names, given how the platform spells and compares them.

#include "platform/platform.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace arborin {

namespace path_rules {

inline bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "C:\" at the start: a letter, a colon, the separator.
inline std::size_t drive_root_length(std::string_view path, char sep) {
    return path.size() >= 3 && is_letter(path[0]) && path[1] == ':' && path[2] == sep ? 3 : 0;
}

// "server\share\" at the start, each a plain name (neither "." nor "..", no '/'): where a
// share's root ends.
inline std::size_t share_root_length(std::string_view path, char sep) {
    const auto plain = [](std::string_view name) {
        return !name.empty() && name != "." && name != ".." && name != "?" &&
               name.find('/') == std::string_view::npos;
    };
    const auto server_end = path.find(sep);
    if (server_end == std::string_view::npos) {
        return 0;
    }
    const auto share_end = path.find(sep, server_end + 1);
    if (share_end == std::string_view::npos) {
        return 0;
    }
    return plain(path.substr(0, server_end)) &&
                   plain(path.substr(server_end + 1, share_end - server_end - 1))
               ? share_end + 1
               : 0;
}

// "UNC" in any case, then the separator.
inline bool starts_with_unc(std::string_view path, char sep) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return path.size() >= 4 && upper(path[0]) == 'U' && upper(path[1]) == 'N' &&
           upper(path[2]) == 'C' && path[3] == sep;
}

// The roots where roots are drives: "C:\", a share's "\\server\share\", and both in the
// long form that takes every name as it is spelled, "\\?\C:\" and "\\?\UNC\server\share\".
inline std::size_t windows_root_length(std::string_view path, char sep) {
    if (path.size() < 2 || path[0] != sep || path[1] != sep) {
        return drive_root_length(path, sep);
    }
    if (path.size() >= 4 && path[2] == '?' && path[3] == sep) {
        const std::string_view rest = path.substr(4);
        if (starts_with_unc(rest, sep)) {
            const std::size_t share = share_root_length(rest.substr(4), sep);
            return share == 0 ? 0 : 8 + share;
        }
        const std::size_t drive = drive_root_length(rest, sep);
        return drive == 0 ? 0 : 4 + drive;
    }
    const std::size_t share = share_root_length(path.substr(2), sep);
    return share == 0 ? 0 : 2 + share;
}

} // namespace path_rules

// How long the root at the start of a path is: 1 for "/"; where roots are drives, 3 for a
// drive root such as "C:\", the whole "\\server\share\" of a share, and the same behind the
// long form's "\\?\" or "\\?\UNC\"; 0 when the path does not start with a root.
inline std::size_t root_length(std::string_view path, const PathStyle& style) {
    if (!style.drive_roots) {
        return !path.empty() && path.front() == style.separator ? 1 : 0;
    }
    return path_rules::windows_root_length(path, style.separator);
}

// Everything after a path's root: its names, one separator between each two.
inline std::string_view after_root(std::string_view path, const PathStyle& style) {
    return path.substr(root_length(path, style));
}

// Directory paths in a snapshot are absolute: they start with a root.
inline bool is_absolute_path(std::string_view path, const PathStyle& style) {
    return root_length(path, style) > 0;
}

// A root and nothing else.
inline bool is_root_path(std::string_view path, const PathStyle& style) {
    const std::size_t root = root_length(path, style);
    return root > 0 && root == path.size();
}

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

// Where roots are drives, the system also takes '/' for a separator, so no name holds one:
// a part with it would lead where its spelling does not say.
inline bool has_second_separator(std::string_view part, const PathStyle& style) {
    return style.drive_roots && part.find('/') != std::string_view::npos;
}

// A name as a snapshot holds it: one entry of its directory, neither the directory itself nor
// its parent, and no separator, so that a path built from it leads where its name says.
// Snapshots are read by this rule and walks write only names that keep it.
inline bool is_bare_name(std::string_view name, const PathStyle& style) {
    return !name.empty() && name != "." && name != ".." &&
           name.find(style.separator) == std::string_view::npos &&
           !has_second_separator(name, style);
}

// A directory path as the walk writes it: a root, then parts each after one separator, no
// separator at its end (a root aside), no empty part and no "." or ".." part. Any other
// spelling would name a directory that the walk lists under another path, so that it would be
// reported missing and redundant at once.
inline bool is_walk_path(std::string_view path, const PathStyle& style) {
    const std::size_t root = root_length(path, style);
    if (root == 0) {
        return false;
    }
    if (root == path.size()) {
        return true;
    }
    for (std::size_t at = root; at <= path.size();) {
        const std::size_t next = std::min(path.find(style.separator, at), path.size());
        const std::string_view part = path.substr(at, next - at);
        if (!is_bare_name(part, style)) {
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

// The parent of a full path: the path without its last part, or the root when only one part
// follows it. A root, or a path without a separator, is its own parent.
inline std::string_view parent_path(std::string_view path, const PathStyle& style) {
    if (is_root_path(path, style)) {
        return path;
    }
    const auto at = path.rfind(style.separator);
    if (at == std::string_view::npos) {
        return path;
    }
    return path.substr(0, std::max(at, root_length(path, style)));
}

// How names, and paths, are matched where they must be equal: byte for byte, or, where the
// platform's names ignore case, by the key the platform gives each name. A key costs a
// conversion, so whoever compares one name many times computes its key once.
class NameMatch {
  public:
    using KeyFunction = std::function<std::string(std::string_view)>;

    NameMatch() = default; // byte for byte
    explicit NameMatch(KeyFunction key) : key_(std::move(key)) {}

    bool by_bytes() const { return !key_; }
    std::string key(std::string_view name) const { return key_ ? key_(name) : std::string(name); }
    bool same(std::string_view a, std::string_view b) const {
        return a == b || (key_ && key_(a) == key_(b));
    }

  private:
    KeyFunction key_;
};

// Two entries of one list that the platform takes for one: where names ignore case, two
// spellings of a name. A snapshot cannot tell such directories apart.
struct Repeat {
    std::size_t earlier = 0;
    std::size_t later = 0;
};

// The first entry that repeats an earlier one, by bytes or by the match's keys.
template <class List>
std::optional<Repeat> find_repeat(const List& entries, const NameMatch& names) {
    std::vector<std::string> keys;
    if (!names.by_bytes()) {
        keys.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            keys.push_back(names.key(entries[i]));
        }
    }
    // Neither the entries nor the keys move while the table holds views of them.
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view compared =
            names.by_bytes() ? std::string_view(entries[i]) : std::string_view(keys[i]);
        const auto [earlier, fresh] = first.try_emplace(compared, i);
        if (!fresh) {
            return Repeat{earlier->second, i};
        }
    }
    return std::nullopt;
}

// The platform's way of matching names; it must outlive the match.
inline NameMatch name_match(const Platform& platform) {
    if (!platform.path_style().names_ignore_case) {
        return {};
    }
    return NameMatch([&platform](std::string_view name) { return platform.name_key(name); });
}

} // namespace arborin
