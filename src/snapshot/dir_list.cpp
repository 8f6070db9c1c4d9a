#include "snapshot/dir_list.h"

#include "platform/paths.h"

#include <cctype>

namespace arborin {

namespace {

char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool wildcard_match(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

bool matches_pattern(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") {
        return true;
    }
    return wildcard_match(pattern, name);
}

DirList::DirList(const Platform& platform) : platform_(platform), listing_(empty_listing({})) {}

void DirList::start_at(const std::string& path) {
    try {
        listing_ = read_listing(platform_, path);
    } catch (const FileServiceError&) {
        listing_ = empty_listing(path);
    }
    list_index_ = -1;
}

void DirList::set_path(const std::string& path) { open(read_listing(platform_, path)); }

void DirList::open(ListingPtr listing) {
    const bool changed = listing->path != listing_->path;
    listing_ = std::move(listing);
    list_index_ = -1;
    if (changed && on_change) {
        on_change();
    }
}

void DirList::refresh() {
    listing_ = read_listing(platform_, listing_->path);
    if (list_index_ >= static_cast<int>(list_count())) {
        list_index_ = -1;
    }
}

int DirList::ancestor_count() const {
    int count = 1;
    std::string path = listing_->path;
    while (!path.empty() && !platform_.is_root(path)) {
        const std::string parent = parent_path(platform_, path);
        if (parent == path) {
            break;
        }
        path = parent;
        ++count;
    }
    return count;
}

std::string DirList::list(int index) const {
    if (index >= 0) {
        const auto at = static_cast<std::size_t>(index);
        return at < list_count() ? join_path(listing_->path, listing_->subdirs[at],
                                              platform_.separator())
                                 : std::string();
    }
    std::string path = listing_->path;
    for (int up = -1; up > index; --up) {
        const std::string parent = parent_path(platform_, path);
        if (parent == path) {
            return {};
        }
        path = parent;
    }
    return path;
}

FileList::FileList(const Platform& platform) : platform_(platform), listing_(empty_listing({})) {}

void FileList::start_at(const std::string& path) {
    try {
        listing_ = read_listing(platform_, path);
    } catch (const FileServiceError&) {
        listing_ = empty_listing(path);
    }
    apply_pattern();
}

void FileList::set_path(const std::string& path) { show(read_listing(platform_, path)); }

void FileList::show(ListingPtr listing) {
    listing_ = std::move(listing);
    apply_pattern();
}

void FileList::refresh() { show(read_listing(platform_, listing_->path)); }

void FileList::set_pattern(std::string pattern) {
    pattern_ = std::move(pattern);
    apply_pattern();
}

void FileList::apply_pattern() {
    matches_all_ = pattern_ == "*.*" || pattern_ == "*";
    matches_.clear();
    if (matches_all_) {
        return;
    }
    for (std::size_t i = 0; i < listing_->files.size(); ++i) {
        if (matches_pattern(pattern_, listing_->files[i])) {
            matches_.push_back(i);
        }
    }
}

std::size_t FileList::list_count() const {
    return matches_all_ ? listing_->files.size() : matches_.size();
}

const std::string& FileList::list(std::size_t index) const {
    return matches_all_ ? listing_->files.at(index) : listing_->files.at(matches_.at(index));
}

} // namespace arborin
