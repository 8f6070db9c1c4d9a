#include "snapshot/own_files.h"

#include <algorithm>

namespace arborin {

OwnFiles::OwnFiles(std::string data_dir, std::string junk_name, std::string target_name, char sep,
                   NameMatch names)
    : names_(std::move(names)), sep_(sep), data_dir_key_(names_.key(data_dir)),
      junk_key_(names_.key(junk_name)), target_name_(std::move(target_name)),
      lock_key_(names_.key(kLockFileName)), replacement_key_(names_.key(kReplacementPrefix)) {}

bool OwnFiles::is_scratch(std::string_view name) const {
    if (is_scratch_file_name(name)) {
        return true;
    }
    if (names_.by_bytes()) {
        return name == junk_key_ || name == lock_key_;
    }
    const std::string key = names_.key(name);
    return key == junk_key_ || key == lock_key_;
}

bool OwnFiles::is_data_dir(std::string_view path_key) const {
    return path_key == data_dir_key_;
}

// The data directory's name, as a key, when it is a subdirectory of the listed one.
std::optional<std::string_view> OwnFiles::data_dir_child(std::string_view path_key) const {
    const std::string_view data_dir(data_dir_key_);
    // Most directories of a walk are not on the way to the data directory: they cost no copy.
    if (!data_dir.starts_with(path_key)) {
        return std::nullopt;
    }
    const std::string parent = join_path(path_key, {}, sep_);
    if (data_dir.size() <= parent.size() || !data_dir.starts_with(parent)) {
        return std::nullopt;
    }
    const std::string_view rest = data_dir.substr(parent.size());
    if (rest.find(sep_) != std::string_view::npos) {
        return std::nullopt;
    }
    return rest;
}

bool OwnFiles::lists_target(const NameList& files) const {
    if (names_.by_bytes()) {
        return std::binary_search(files.begin(), files.end(), std::string_view(target_name_));
    }
    const std::string target = names_.key(target_name_);
    return std::ranges::any_of(files,
                               [&](std::string_view name) { return names_.key(name) == target; });
}

ListingPtr OwnFiles::leave_out(ListingPtr listing) const {
    std::string path_key;
    if (!names_.by_bytes()) {
        path_key = names_.key(listing->path);
    }
    const std::string_view path = names_.by_bytes() ? std::string_view(listing->path) : path_key;
    const bool in_data_dir = is_data_dir(path);
    const auto child = data_dir_child(path);
    if (!in_data_dir && !child) {
        return listing;
    }
    auto kept = std::make_shared<Listing>(*listing);
    if (in_data_dir) {
        auto& files = kept->files;
        files.erase_if([this](std::string_view name) { return is_scratch(name); });
        if (!is_scratch(target_name_) && !lists_target(files)) {
            const auto at =
                std::lower_bound(files.begin(), files.end(), std::string_view(target_name_));
            files.insert(static_cast<std::size_t>(at - files.begin()), target_name_);
        }
    }
    if (child) {
        kept->subdirs.erase_if([&](std::string_view name) {
            return names_.by_bytes() ? name == *child : names_.key(name) == *child;
        });
    }
    return kept;
}

} // namespace arborin
