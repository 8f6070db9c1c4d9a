#include "snapshot/dir_list.h"

#include "platform/letter_case.h"
#include "platform/paths.h"

namespace arborin {

namespace {

bool wildcard_match(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || fold_case(pattern[p]) == fold_case(name[n]))) {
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

bool matches_everything(std::string_view pattern) {
    return pattern == "*.*" || pattern == "*";
}

ListingPtr read_or_empty(const Platform& platform, const std::string& path) {
    try {
        return read_listing(platform, path);
    } catch (const FileServiceError&) {
        return empty_listing(path);
    }
}

} // namespace

bool matches_pattern(std::string_view pattern, std::string_view name) {
    return matches_everything(pattern) || wildcard_match(pattern, name);
}

void ListedDirectory::set(ListingPtr listing) {
    path_ = listing->path;
    listing_ = std::move(listing);
}

void ListedDirectory::set_unread(std::string path) {
    path_ = std::move(path);
    listing_.reset();
}

const ListingPtr& ListedDirectory::get() const {
    if (!listing_) {
        listing_ = read_or_empty(platform_, path_);
    }
    return listing_;
}

DirList::DirList(const Platform& platform) : platform_(platform), current_(platform) {
    current_.set(empty_listing({}));
}

void DirList::start_at(const std::string& path) {
    current_.set(read_or_empty(platform_, path));
    list_index_ = -1;
}

void DirList::set_path(const std::string& path) {
    open(read_listing(platform_, path));
}

void DirList::open(ListingPtr listing) {
    const std::string old_path = current_.path();
    current_.set(std::move(listing));
    change_to(old_path);
}

void DirList::open_to_show(const std::string& path) {
    const std::string old_path = current_.path();
    current_.set_unread(path);
    change_to(old_path);
}

void DirList::change_to(const std::string& old_path) {
    list_index_ = -1;
    if (old_path != current_.path() && on_change) {
        on_change();
    }
}

void DirList::refresh() {
    current_.set(read_listing(platform_, current_.path()));
    if (list_index_ >= static_cast<int>(list_count())) {
        list_index_ = -1;
    }
}

int DirList::ancestor_count() const {
    int count = 1;
    std::string path = current_.path();
    for (std::string parent = parent_path(platform_, path); parent != path;
         parent = parent_path(platform_, path)) {
        path = parent;
        ++count;
    }
    return count;
}

std::string DirList::list(int index) const {
    if (index >= 0) {
        const auto at = static_cast<std::size_t>(index);
        const Listing& here = listing();
        return at < here.subdirs.size()
                   ? join_path(here.path, here.subdirs[at], platform_.separator())
                   : std::string();
    }
    std::string path = current_.path();
    for (int up = -1; up > index; --up) {
        const std::string parent = parent_path(platform_, path);
        if (parent == path) {
            return {};
        }
        path = parent;
    }
    return path;
}

FileList::FileList(const Platform& platform) : platform_(platform), current_(platform) {
    current_.set(empty_listing({}));
}

void FileList::start_at(const std::string& path) {
    current_.set_unread(path);
    matches_ready_ = false;
}

void FileList::set_path(const std::string& path) {
    show(read_listing(platform_, path));
}

void FileList::show(ListingPtr listing) {
    current_.set(std::move(listing));
    matches_ready_ = false;
}

void FileList::show_unread(const std::string& path) {
    current_.set_unread(path);
    matches_ready_ = false;
}

void FileList::refresh() {
    show(read_listing(platform_, current_.path()));
}

void FileList::set_pattern(std::string pattern) {
    pattern_ = std::move(pattern);
    matches_all_ = matches_everything(pattern_);
    matches_ready_ = false;
}

const std::vector<std::size_t>& FileList::matches() const {
    if (!matches_ready_) {
        matches_.clear();
        const auto& files = current_.get()->files;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (matches_pattern(pattern_, files[i])) {
                matches_.push_back(i);
            }
        }
        matches_ready_ = true;
    }
    return matches_;
}

std::size_t FileList::list_count() const {
    return matches_all_ ? current_.get()->files.size() : matches().size();
}

const std::string& FileList::list(std::size_t index) const {
    const auto& files = current_.get()->files;
    return matches_all_ ? files.at(index) : files.at(matches().at(index));
}

} // namespace arborin
