#include "compare/redundant_deleter.h"

#include <algorithm>
#include <unordered_map>

namespace arborin {

namespace {

std::string why_not_opened(const std::string& step, std::error_code error) {
    if (error == std::errc::too_many_symbolic_link_levels) {
        return step + " is a symbolic link";
    }
    if (error == std::errc::not_a_directory) {
        return step + " is not a directory";
    }
    if (error == std::errc::no_such_file_or_directory) {
        return step + " does not exist";
    }
    if (error == std::errc::cross_device_link) {
        return step + " is a mount point";
    }
    return step + " cannot be opened: " + error.message();
}

std::string no_longer_seen(const std::string& step) {
    return step + " is no longer the directory that was checked";
}

} // namespace

RedundantDeleter::RedundantDeleter(const Platform& platform, std::string root,
                                   const SeenDirectories& seen, Hooks hooks, TrashCan* trash)
    : platform_(platform), root_(std::move(root)), style_(platform.path_style()),
      sep_(style_.separator), names_(name_match(platform)), seen_(seen), hooks_(std::move(hooks)),
      trash_(trash != nullptr && trash->place() ? trash : nullptr) {}

void RedundantDeleter::pass_over(std::string_view path, bool directory, std::string_view reason) {
    hooks_.report(std::string(path) + " was not deleted: " + std::string(reason));
    all_deleted_ = false;
    tell_end(path, directory, reason);
}

void RedundantDeleter::report_failure(std::string_view path, bool directory,
                                      std::string_view reason) {
    hooks_.report(std::string(path) + " could not be deleted: " + std::string(reason));
    all_deleted_ = false;
    tell_end(path, directory, reason);
}

void RedundantDeleter::tell_end(std::string_view path, bool directory,
                                std::string_view failure) const {
    if (hooks_.ended) {
        hooks_.ended(path, directory, failure);
    }
}

// Refuses a path that a damaged junk file could hold: not below the checked directory, or
// with a part that would lead out of it.
std::optional<std::string_view> RedundantDeleter::below_root(std::string_view dir) const {
    if (names_.same(dir, root_)) {
        return std::string_view();
    }
    if (!is_walk_path(dir, style_)) {
        return std::nullopt;
    }
    const std::string prefix = join_path(root_, {}, sep_);
    if (names_.by_bytes()) {
        if (dir.size() <= prefix.size() || !dir.starts_with(prefix)) {
            return std::nullopt;
        }
        return dir.substr(prefix.size());
    }
    // Spelled in another case, the checked directory may take other bytes: dir's part that
    // stands for it ends at the separator that ends the prefix's last part.
    std::size_t end = 0;
    std::size_t from = 0;
    for (auto parts = std::count(prefix.begin(), prefix.end(), sep_); parts > 0; --parts) {
        end = dir.find(sep_, from);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        from = end + 1;
    }
    if (end + 1 >= dir.size() || !names_.same(dir.substr(0, end + 1), prefix)) {
        return std::nullopt;
    }
    return dir.substr(end + 1);
}

// The checked directory, opened once: it must still be the directory the walk started in.
std::optional<std::string> RedundantDeleter::open_root() {
    if (!open_.empty() || root_problem_) {
        return root_problem_;
    }
    try {
        auto handle = platform_.open_directory(root_);
        if (seen_.find(root_) != handle->identity()) {
            root_problem_ = no_longer_seen(root_);
        } else {
            open_.push_back({root_, std::move(handle)});
        }
    } catch (const FileServiceError& failure) {
        root_problem_ = why_not_opened(root_, failure.code());
    }
    return root_problem_;
}

std::optional<std::string> RedundantDeleter::open_below(const std::string& step,
                                                        std::string_view name) {
    auto opened = open_.back().handle->open_subdirectory(name);
    if (!opened.handle) {
        return why_not_opened(step, opened.error);
    }
    if (seen_.find(step) != opened.handle->identity()) {
        return no_longer_seen(step);
    }
    open_.push_back({step, std::move(opened.handle)});
    return std::nullopt;
}

std::optional<std::string> RedundantDeleter::reach(std::string_view asked) {
    const auto below = below_root(asked);
    if (!below) {
        return "it is not inside " + root_;
    }
    if (auto why = open_root()) {
        return why;
    }
    // The way down is spelled as the walk spelled it; dir is that spelling already unless
    // names ignore case.
    const std::string respelled =
        names_.by_bytes() || below->empty() ? std::string() : join_path(root_, *below, sep_);
    const std::string_view dir = names_.by_bytes() ? asked
                                 : below->empty()  ? std::string_view(root_)
                                                   : std::string_view(respelled);
    // Keeps the open directories that lead towards dir, then opens the rest of the way.
    std::size_t kept = 1;
    while (kept < open_.size() && dir.starts_with(open_[kept].path) &&
           (dir.size() == open_[kept].path.size() || dir[open_[kept].path.size()] == sep_)) {
        ++kept;
    }
    open_.resize(kept);
    while (open_.back().path.size() < dir.size()) {
        const std::string& here = open_.back().path;
        const std::size_t from = here.size() + (here.back() == sep_ ? 0 : 1);
        const std::size_t end = std::min(dir.find(sep_, from), dir.size());
        const std::string step(dir.substr(0, end));
        if (auto why = open_below(step, dir.substr(from, end - from))) {
            return why;
        }
    }
    return std::nullopt;
}

bool RedundantDeleter::passed_over(const std::string& dir,
                                   const std::optional<std::string>& blocked) {
    if (names_.same(dir, root_)) {
        pass_over(dir, true, "it is the checked directory itself");
        return true;
    }
    if (blocked) {
        pass_over(dir, true, *blocked);
        return true;
    }
    if (auto why = reach(dir)) {
        pass_over(dir, true, *why);
        return true;
    }
    return false;
}

void RedundantDeleter::delete_directory(const std::string& dir) {
    if (passed_over(dir)) {
        return;
    }
    ListingPtr listing;
    try {
        listing = read_listing(*open_.back().handle, dir);
    } catch (const FileServiceError& failure) {
        report_failure(dir, true, failure.what());
        return;
    }
    hooks_.show(listing);
    const DirectoryHandle& here = *open_.back().handle;
    for (const std::string_view name : listing->files) {
        const std::string path = join_path(dir, name, sep_);
        hooks_.report(path + " Deleted");
        if (const auto ec = here.remove_file(name)) {
            report_failure(path, false, ec.message());
        } else {
            ++deleted_;
            tell_end(path, false);
        }
    }
    hooks_.report(dir + " Deleted");
    // Closed before it is removed: some systems refuse to remove an open directory.
    open_.pop_back();
    if (const auto ec = open_.back().handle->remove_subdirectory(last_component(dir, sep_))) {
        report_failure(dir, true, ec.message());
    } else {
        ++deleted_;
        tell_end(dir, true);
    }
}

void RedundantDeleter::delete_directories(const std::vector<std::string>& dirs, std::size_t count) {
    count = std::min(count, dirs.size());
    if (trash_ != nullptr) {
        move_directories(dirs, count);
        return;
    }
    // A directory's block comes before those of its subdirectories, so going from the last
    // redundant directory to the first empties every subdirectory before its parent.
    for (std::size_t i = count; i-- > 0;) {
        delete_directory(dirs[i]);
    }
}

void RedundantDeleter::tell_files_gone(const std::string& dir, const ListingPtr& listing) const {
    for (const std::string_view name : listing->files) {
        tell_end(join_path(dir, name, sep_), false);
    }
}

void RedundantDeleter::report_files(const std::string& dir, const ListingPtr& listing) {
    // One buffer for every line: a directory that goes whole may hold many files.
    std::string line;
    for (const std::string_view name : listing->files) {
        line.assign(dir);
        if (line.empty() || line.back() != sep_) {
            line.push_back(sep_);
        }
        line.append(name).append(" Deleted");
        hooks_.report(line);
    }
    hooks_.report(dir + " Deleted");
}

ListingPtr RedundantDeleter::listing_to_move(const std::string& dir) const {
    if (const auto found = walk_listings_.find(dir); found != walk_listings_.end()) {
        return found->second;
    }
    return read_listing(*open_.back().handle, dir);
}

bool RedundantDeleter::move_to_trash(std::string_view path, bool directory, std::string_view name,
                                     std::optional<FileIdentity> expected) {
    const auto moved = trash_->move(*open_.back().handle, name, path, expected);
    switch (moved.outcome) {
    case TrashCan::Moved::Outcome::Moved:
        ++moved_;
        // A directory's end is told once what went with it is.
        if (!directory) {
            tell_end(path, directory);
        }
        return true;
    case TrashCan::Moved::Outcome::DeletedForGood:
        // Never counted as moved: the last line tells only what the trash holds.
        ++deleted_;
        hooks_.report(std::string(path) + " went for good, not to the Trash: " + moved.reason);
        if (!directory) {
            tell_end(path, directory);
        }
        return true;
    case TrashCan::Moved::Outcome::Failed:
        report_failure(path, directory, moved.reason);
        break;
    case TrashCan::Moved::Outcome::Changed:
        pass_over(path, directory, moved.reason);
        break;
    }
    return false;
}

// What was read below a redundant directory that goes whole: each redundant subdirectory's
// files, the last first; or why one of them keeps it in place.
struct RedundantDeleter::MovedWhole {
    std::vector<std::pair<std::string, ListingPtr>> read;
    std::optional<std::string> blocked;
};

void RedundantDeleter::move_directory(const std::string& dir, const MovedWhole& below) {
    if (passed_over(dir, below.blocked)) {
        return;
    }
    ListingPtr listing;
    try {
        listing = listing_to_move(dir);
    } catch (const FileServiceError& failure) {
        report_failure(dir, true, failure.what());
        return;
    }
    // The lists stand on the directory that goes; its subdirectories go with it, not one by one.
    hooks_.show(listing);
    for (const auto& [sub, sub_listing] : below.read) {
        report_files(sub, sub_listing);
    }
    report_files(dir, listing);
    open_.pop_back();
    if (move_to_trash(dir, true, last_component(dir, sep_), seen_.find(dir))) {
        // What went with it is gone as well, told in the order of its report lines.
        for (const auto& [sub, sub_listing] : below.read) {
            tell_files_gone(sub, sub_listing);
            tell_end(sub, true);
        }
        tell_files_gone(dir, listing);
        tell_end(dir, true);
    }
}

// Every redundant subdirectory of a redundant directory is checked and read before the
// directory goes: one that is no longer what the walk saw keeps the whole directory in place,
// as it would keep it from being emptied.
void RedundantDeleter::move_directories(const std::vector<std::string>& dirs, std::size_t count) {
    // Each directory's outermost redundant ancestor (itself when its parent stays), found in
    // walk order, where a parent comes before its subdirectories.
    std::unordered_map<std::string, std::string> top_of;
    top_of.reserve(count);
    std::vector<std::string> tops(count);
    std::vector<bool> outermost(count, true);
    for (std::size_t i = 0; i < count; ++i) {
        if (names_.same(dirs[i], root_)) {
            continue; // refused when its turn comes; what lies below it goes by itself
        }
        std::string key = names_.key(dirs[i]);
        const std::string_view parent = parent_path(dirs[i], style_);
        const auto above = parent.empty() || parent.size() >= dirs[i].size()
                               ? top_of.end()
                               : top_of.find(names_.key(parent));
        outermost[i] = above == top_of.end();
        tops[i] = outermost[i] ? key : above->second;
        top_of.insert_or_assign(std::move(key), tops[i]);
    }
    std::unordered_map<std::string, MovedWhole> below;
    for (std::size_t i = count; i-- > 0;) {
        const std::string& dir = dirs[i];
        const std::string& top = tops[i];
        if (!outermost[i]) {
            MovedWhole& group = below[top];
            if (!group.blocked) {
                group.blocked = reach(dir);
            }
            if (!group.blocked) {
                try {
                    group.read.emplace_back(dir, listing_to_move(dir));
                } catch (const FileServiceError& failure) {
                    group.blocked = failure.what();
                }
            }
            continue;
        }
        MovedWhole group;
        if (auto found = below.extract(top)) {
            group = std::move(found.mapped());
        }
        move_directory(dir, group);
    }
}

void RedundantDeleter::delete_file(const std::string& path) {
    const auto at = path.rfind(sep_);
    const std::string_view name =
        at == std::string::npos ? std::string_view() : std::string_view(path).substr(at + 1);
    if (at == std::string::npos || name.empty() || name == "." || name == "..") {
        pass_over(path, false, "it is not inside " + root_);
        return;
    }
    const std::string_view dir = parent_path(path, style_);
    if (auto why = reach(dir)) {
        pass_over(path, false, *why);
        return;
    }
    hooks_.report(path + " Deleted");
    if (trash_ != nullptr) {
        move_to_trash(path, false, name, std::nullopt);
    } else if (const auto ec = open_.back().handle->remove_file(name)) {
        report_failure(path, false, ec.message());
    } else {
        ++deleted_;
        tell_end(path, false);
    }
}

} // namespace arborin
