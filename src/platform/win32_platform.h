#pragma once

#include "platform/platform.h"
#include "platform/platform_locations.h"

namespace arborin {

// The platform on Windows: names are UTF-8 inside and UTF-16 at the system's boundary, paths
// take drive roots and backslashes, names ignore case, and the system directory is the
// Windows directory.
class Win32Platform final : public Platform {
  public:
    explicit Win32Platform(PlatformLocations locations = {});

    char separator() const override { return '\\'; }
    PathStyle path_style() const override {
        return {.separator = '\\',
                .drive_roots = true,
                .names_ignore_case = true,
                .names_are_unicode = true};
    }
    std::string name_key(std::string_view name) const override;
    std::string legacy_text_to_utf8(std::string_view text) const override;

    std::string current_directory() const override;
    std::string list_start_directory() const override {
        return locations_.list_directory ? *locations_.list_directory : current_directory();
    }
    std::optional<std::string> windows_directory() const override;
    std::string fixed_data_directory() const override;
    std::vector<std::string> drive_roots() const override;

    Existence test_existence(std::string_view path, bool directory_option) const override;
    std::unique_ptr<DirectoryHandle> open_directory(const std::string& path) const override;
    std::optional<EntryKind> entry_kind(const std::string& path) const override;

    std::unique_ptr<InputFile> open_snapshot(const std::string& path) const override;
    std::unique_ptr<Replacement> replace_file(const std::string& path,
                                              Durability durability) const override;
    void remove_stale_replacements(const std::string& directory) const override;
    std::unique_ptr<DirectoryLock> lock_directory(const std::string& directory) const override;

    // The Recycle Bin of the directory's volume, known before the deletion is offered; where
    // there is none (a network share) or the shell cannot recycle, entries are deleted for
    // good and the deletion prompt says so before anything goes.
    std::unique_ptr<TrashCan> open_trash(const std::string& directory) const override;

    std::error_code create_directory(const std::string& path) const override;
    CopyResult copy_file(const std::string& from, const std::string& to) const override;
    bool same_file(const std::string& a, const std::string& b) const override;

  private:
    PlatformLocations locations_;
};

} // namespace arborin
