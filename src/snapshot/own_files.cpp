#include "snapshot/own_files.h"

#include "platform/paths.h"

#include <algorithm>

namespace arborin {

namespace {

// The name of the data directory when it is a subdirectory of the listed one.
std::optional<std::string_view> data_dir_child(const Listing& listing, const OwnFiles& own,
                                               char sep) {
    const std::string_view data_dir(own.data_dir);
    // Most directories of a walk are not on the way to the data directory: they cost no copy.
    if (!data_dir.starts_with(listing.path)) {
        return std::nullopt;
    }
    const std::string parent = join_path(listing.path, {}, sep);
    if (data_dir.size() <= parent.size() || !data_dir.starts_with(parent)) {
        return std::nullopt;
    }
    const std::string_view rest = data_dir.substr(parent.size());
    if (rest.find(sep) != std::string_view::npos) {
        return std::nullopt;
    }
    return rest;
}

} // namespace

ListingPtr without_own_files(ListingPtr listing, const OwnFiles& own, char sep) {
    const bool is_data_dir = listing->path == own.data_dir;
    const auto child = data_dir_child(*listing, own, sep);
    if (!is_data_dir && !child) {
        return listing;
    }
    auto kept = std::make_shared<Listing>(*listing);
    if (is_data_dir) {
        auto& files = kept->files;
        std::erase_if(files, [&own](const std::string& name) { return own.is_scratch(name); });
        const auto at = std::lower_bound(files.begin(), files.end(), own.target_name);
        if (!own.is_scratch(own.target_name) && (at == files.end() || *at != own.target_name)) {
            files.insert(at, own.target_name);
        }
    }
    if (child) {
        std::erase(kept->subdirs, *child);
    }
    return kept;
}

} // namespace arborin
