/*
 * Builds the text a deletion prompt shows: the count with thousands commas, the root named once,
 * up to ten paths shown relative to it, and a closing sentence on whether the entries go to the
 * trash or are deleted for good. Long paths are shortened by elide_middle, which cuts only between
 * UTF-8 characters.
 */
#include "compare/deletion_preview.h"

#include "platform/trash.h"

#include <algorithm>

namespace arborin {

namespace {

constexpr std::size_t kNamesShown = 10;
// About a line of a box at its usual width: ten such paths and the lines around them stay
// well within any screen.
constexpr std::size_t kPathShown = 100;
constexpr std::string_view kElision = "...";

// A UTF-8 continuation byte has the form 10xxxxxx. A cut at one would split a character.
bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The path as the box shows it: below the root when it lies there, whole otherwise.
std::string_view below_root(std::string_view path, std::string_view root, char separator) {
    if (root.empty() || path.size() <= root.size() || !path.starts_with(root)) {
        return path;
    }
    const std::string_view rest = path.substr(root.size());
    // A root such as "/" or "C:\\" ends with its separator; any other is followed by one.
    if (root.back() == separator) {
        return rest;
    }
    // Root "/a/b" matches the start of "/a/bc/x", but no separator follows the root there, so the
    // path is another directory and is shown whole.
    return rest.front() == separator ? rest.substr(1) : path;
}

} // namespace

std::string elide_middle(std::string_view path, std::size_t max_length) {
    // A limit of three or less leaves no room beside "...", so such a path comes back whole even
    // when it is longer than the limit.
    if (path.size() <= max_length || max_length <= kElision.size()) {
        return std::string(path);
    }
    // Example: a 105-byte path with limit 100 keeps 97 bytes, the first 48 and the last 49. head
    // moves back and tail moves forward off continuation bytes, so the result can fall short of
    // the limit.
    const std::size_t kept = max_length - kElision.size();
    std::size_t head = kept / 2;
    while (head > 0 && is_continuation(path[head])) {
        --head;
    }
    std::size_t tail = path.size() - (kept - kept / 2);
    while (tail < path.size() && is_continuation(path[tail])) {
        ++tail;
    }
    std::string shown(path.substr(0, head));
    shown.append(kElision).append(path.substr(tail));
    return shown;
}

std::string with_thousands(std::size_t count) {
    std::string digits = std::to_string(count);
    // Example: for 3744, at starts at 4 and a comma goes in at 1, giving "3,744". The loop then
    // stops at 1.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

std::string deletion_preview(std::string_view kind, const std::vector<std::string>& entries,
                             std::size_t count, std::string_view root, char separator) {
    const bool dirs = kind == "Dir";
    const std::string_view noun =
        dirs ? (count == 1 ? "directory" : "directories") : (count == 1 ? "file" : "files");
    std::string text = with_thousands(count) + " redundant " + std::string(noun) + " in " +
                       elide_middle(root, kPathShown) + " would be deleted" +
                       (dirs ? ", with the files they hold" : "") + ":\n";
    const std::size_t shown = std::min({count, entries.size(), kNamesShown});
    for (std::size_t i = 0; i < shown; ++i) {
        text.append(elide_middle(below_root(entries[i], root, separator), kPathShown))
            .push_back('\n');
    }
    // When nothing is left unlisted, the last line end is removed, so the text never ends with
    // one.
    if (count > shown) {
        text.append("... and " + with_thousands(count - shown) + " more, all listed in the report");
    } else if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

std::string deletion_destination(std::size_t count, const TrashCan* trash, bool for_good_asked) {
    if (for_good_asked || trash == nullptr) {
        return "They will be deleted for good.";
    }
    if (trash->place()) {
        return "They go to the Trash.";
    }
    return with_thousands(count) +
           " of them cannot go to the Trash and will be deleted for good.\n(" + trash->why_not() +
           ")";
}

} // namespace arborin
