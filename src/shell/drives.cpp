/*
 * Marks which offered drive root holds the open directory by comparing upper-case drive letters
 * taken from each path's root.
 */
#include "shell/drives.h"

#include "platform/paths.h"

namespace arborin::shell {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The drive letter a path's root names, in upper case; 0 for a share or no root at all.
char drive_letter(std::string_view path, const PathStyle& style) {
    std::string_view root = path.substr(0, root_length(path, style));
    const std::string long_form{style.separator, style.separator, '?', style.separator};
    if (root.starts_with(long_form)) {
        root.remove_prefix(long_form.size());
    }
    // Only a root that is exactly a drive root yields a letter; anything else, such as a share,
    // gives 0.
    return path_rules::drive_root_length(root, style.separator) == root.size() && !root.empty()
               ? upper(root.front())
               : '\0';
}

} // namespace

std::vector<DriveChoice> drive_choices(const std::vector<std::string>& roots,
                                       std::string_view open_directory, const PathStyle& style) {
    const char open_letter = drive_letter(open_directory, style);
    std::vector<DriveChoice> choices;
    choices.reserve(roots.size());
    for (const std::string& root : roots) {
        const char letter = drive_letter(root, style);
        // A 0 letter never marks a choice, so a directory on a share marks no drive, even when a
        // root also gives 0.
        choices.push_back({.root = root, .open = letter != '\0' && letter == open_letter});
    }
    return choices;
}

} // namespace arborin::shell
