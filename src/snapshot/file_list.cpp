/*
 * Keeps the file list's directory in a ListedDirectory and filters its files by pattern lazily.
 * Each change of directory or pattern marks the cached match indexes stale, and matches rebuilds
 * them on the next count or lookup, unless the pattern matches every name.
 */
#include "snapshot/file_list.h"

#include "snapshot/file_pattern.h"

namespace arborin {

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
    matches_all_ = matches_every_name(pattern_);
    // Counted apart from the directory's revision, so a new pattern alone changes revision().
    ++pattern_revision_;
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
    // When every name matches, indexes go straight into the files and no match list is built.
    return matches_all_ ? current_.get()->files.size() : matches().size();
}

std::string_view FileList::list(std::size_t index) const {
    const auto& files = current_.get()->files;
    // at throws std::out_of_range for an index at or past list_count().
    return matches_all_ ? files.at(index) : files.at(matches().at(index));
}

} // namespace arborin
