/*
 * Keeps the directory list's open directory in a ListedDirectory and its highlight in list_index_.
 * Every open except start_at goes through change_to, which clears the highlight and raises
 * on_change only when the path differs. Negative indexes walk up parent_path until a root, whose
 * parent is the path itself.
 */
#include "snapshot/dir_list.h"

#include "platform/paths.h"

namespace arborin {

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
    // A refresh keeps the highlight unless the directory now has fewer subdirectories than it
    // points at. A negative index is never reset here, since it is below the count.
    if (list_index_ >= static_cast<int>(list_count())) {
        list_index_ = -1;
    }
}

int DirList::ancestor_count() const {
    int count = 1;
    std::string path = current_.path();
    // A root is its own parent, which ends the loop: /a/b counts b, a and /, three.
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
    // -2 takes one step up and -3 two; a step past the root gives the empty string.
    for (int up = -1; up > index; --up) {
        const std::string parent = parent_path(platform_, path);
        if (parent == path) {
            return {};
        }
        path = parent;
    }
    return path;
}

} // namespace arborin
