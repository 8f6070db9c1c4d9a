#pragma once

#include "platform/native_platform.h"

#include <map>
#include <mutex>
#include <string>

namespace arborin::testing {

// The real platform, counting how often each directory is opened: a reading of a directory
// opens it once.
class ReadCountingPlatform final : public Platform {
  public:
    explicit ReadCountingPlatform(const PlatformLocations& locations) : real_(locations) {}

    int opens_of(const std::string& path) const {
        const std::lock_guard lock(mutex_);
        const auto found = opens_.find(path);
        return found == opens_.end() ? 0 : found->second;
    }
    void forget_opens() {
        const std::lock_guard lock(mutex_);
        opens_.clear();
    }

    std::unique_ptr<DirectoryHandle> open_directory(const std::string& path) const override {
        {
            // The window may read a directory it shows on a second thread.
            const std::lock_guard lock(mutex_);
            ++opens_[path];
        }
        return real_.open_directory(path);
    }

    char separator() const override { return real_.separator(); }
    bool is_root(std::string_view path) const override { return real_.is_root(path); }
    PathStyle path_style() const override { return real_.path_style(); }
    std::string name_key(std::string_view name) const override { return real_.name_key(name); }
    std::string legacy_text_to_utf8(std::string_view text) const override {
        return real_.legacy_text_to_utf8(text);
    }
    std::string current_directory() const override { return real_.current_directory(); }
    std::optional<std::string> windows_directory() const override {
        return real_.windows_directory();
    }
    std::string fixed_data_directory() const override { return real_.fixed_data_directory(); }
    bool file_exists(std::string_view path, bool directory_option) const override {
        return real_.file_exists(path, directory_option);
    }
    std::optional<EntryKind> entry_kind(const std::string& path) const override {
        return real_.entry_kind(path);
    }
    std::unique_ptr<InputFile> open_snapshot(const std::string& path) const override {
        return real_.open_snapshot(path);
    }
    std::unique_ptr<Replacement> replace_file(const std::string& path) const override {
        return real_.replace_file(path);
    }
    void remove_stale_replacements(const std::string& directory) const override {
        real_.remove_stale_replacements(directory);
    }
    std::unique_ptr<DirectoryLock> lock_directory(const std::string& directory) const override {
        return real_.lock_directory(directory);
    }
    std::error_code create_directory(const std::string& path) const override {
        return real_.create_directory(path);
    }
    std::error_code copy_file(const std::string& from, const std::string& to) const override {
        return real_.copy_file(from, to);
    }
    bool same_file(const std::string& a, const std::string& b) const override {
        return real_.same_file(a, b);
    }

  private:
    NativePlatform real_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, int> opens_;
};

} // namespace arborin::testing
