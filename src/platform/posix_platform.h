#pragma once

#include "platform/platform.h"

namespace arborin {

// Where the POSIX platform finds the directories that start-up asks for. Tests hand it
// directories under a scratch root, so that nothing touches the real system.
struct PosixLocations {
    std::optional<std::string> working_directory; // nullopt: the process's own
    std::string windows_directory = "/etc";
    std::string fixed_data_directory = "/opt/arborin";
};

class PosixPlatform final : public Platform {
  public:
    explicit PosixPlatform(PosixLocations locations = {});

    char separator() const override { return '/'; }
    bool is_root(std::string_view path) const override { return path == "/"; }

    std::string current_directory() const override;
    std::optional<std::string> windows_directory() const override;
    std::string fixed_data_directory() const override;

    bool file_exists(std::string_view path, bool directory_option) const override;
    std::vector<DirEntry> list_directory(const std::string& path) const override;
    std::optional<EntryKind> entry_kind(const std::string& path) const override;

    std::error_code create_directory(const std::string& path) const override;
    std::error_code remove_directory(const std::string& path) const override;
    std::error_code delete_file(const std::string& path) const override;
    std::error_code set_attributes_normal(const std::string& path) const override;
    std::error_code copy_file(const std::string& from, const std::string& to) const override;
    std::error_code rename_file(const std::string& from, const std::string& to) const override;
    std::string hidden_sibling(const std::string& path) const override;

  private:
    PosixLocations locations_;
};

} // namespace arborin
