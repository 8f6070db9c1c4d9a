/*
 * Wraps a reference to another Platform and answers each virtual call by calling the same method
 * on it with the same arguments, returning its result unchanged. A test double derives from it and
 * overrides only the calls it means to count or alter, and every other call still reaches the real
 * platform. The wrapped platform is held by reference, not owned, so it has to exist before the
 * forwarder and outlive it. ReadCountingPlatform meets that by building its NativePlatform in a
 * base class listed before this one.
 */
#pragma once

#include "platform/platform.h"
#include "platform/trash.h"

namespace arborin::testing {

// A platform that hands every call to another one: test doubles derive from it and change
// only what they are about.
class ForwardingPlatform : public Platform {
  public:
    // Stores only the reference, so every later call sees whatever state the real platform has at
    // that moment.
    explicit ForwardingPlatform(const Platform& real) : real_(real) {}

    char separator() const override { return real_.separator(); }
    PathStyle path_style() const override { return real_.path_style(); }
    std::string name_key(std::string_view name) const override { return real_.name_key(name); }
    std::string legacy_text_to_utf8(std::string_view text) const override {
        return real_.legacy_text_to_utf8(text);
    }
    std::string current_directory() const override { return real_.current_directory(); }
    std::string list_start_directory() const override { return real_.list_start_directory(); }
    std::optional<std::string> windows_directory() const override {
        return real_.windows_directory();
    }
    std::string fixed_data_directory() const override { return real_.fixed_data_directory(); }
    Existence test_existence(std::string_view path, bool directory_option) const override {
        return real_.test_existence(path, directory_option);
    }
    // The returned handle's ownership passes straight through to the caller, so an override can
    // count the opening and still delegate here.
    std::unique_ptr<DirectoryHandle> open_directory(const std::string& path) const override {
        return real_.open_directory(path);
    }
    std::optional<EntryKind> entry_kind(const std::string& path) const override {
        return real_.entry_kind(path);
    }
    std::unique_ptr<InputFile> open_snapshot(const std::string& path) const override {
        return real_.open_snapshot(path);
    }
    std::unique_ptr<Replacement> replace_file(const std::string& path,
                                              Durability durability) const override {
        return real_.replace_file(path, durability);
    }
    void remove_stale_replacements(const std::string& directory) const override {
        real_.remove_stale_replacements(directory);
    }
    std::unique_ptr<DirectoryLock> lock_directory(const std::string& directory) const override {
        return real_.lock_directory(directory);
    }
    std::unique_ptr<TrashCan> open_trash(const std::string& directory) const override {
        return real_.open_trash(directory);
    }
    std::error_code create_directory(const std::string& path) const override {
        return real_.create_directory(path);
    }
    CopyResult copy_file(const std::string& from, const std::string& to) const override {
        return real_.copy_file(from, to);
    }
    bool same_file(const std::string& a, const std::string& b) const override {
        return real_.same_file(a, b);
    }
    std::optional<std::uint64_t> thread_waits() const override { return real_.thread_waits(); }

  private:
    // A const reference: only const methods of the wrapped platform are reachable, and its
    // lifetime must cover this object's.
    const Platform& real_;
};

} // namespace arborin::testing
