#include "platform/posix_platform.h"

#include "platform/paths.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace arborin {

namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

EntryKind kind_of_mode(mode_t mode) {
    if (S_ISDIR(mode)) {
        return EntryKind::Directory;
    }
    if (S_ISREG(mode)) {
        return EntryKind::File;
    }
    if (S_ISLNK(mode)) {
        return EntryKind::Link;
    }
    return EntryKind::System;
}

std::optional<EntryKind> kind_of_dirent_type(unsigned char type) {
    switch (type) {
    case DT_DIR:
        return EntryKind::Directory;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN:
        return std::nullopt;
    default:
        return EntryKind::System;
    }
}

bool is_hidden_name(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

FileServiceError::FileServiceError(std::string path, std::error_code code, std::string_view action)
    : std::runtime_error(std::string(action) + " " + path + ": " + code.message()),
      path_(std::move(path)), code_(code) {}

FileServiceError::FileServiceError(std::string path, std::string reason)
    : std::runtime_error(reason), path_(std::move(path)) {}

PosixPlatform::PosixPlatform(PosixLocations locations) : locations_(std::move(locations)) {}

std::string PosixPlatform::current_directory() const {
    if (locations_.working_directory) {
        return *locations_.working_directory;
    }
    std::error_code ec;
    auto path = std::filesystem::current_path(ec);
    return ec ? std::string() : path.string();
}

std::optional<std::string> PosixPlatform::windows_directory() const {
    struct stat st {};
    if (::stat(locations_.windows_directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    return locations_.windows_directory;
}

std::string PosixPlatform::fixed_data_directory() const {
    return locations_.fixed_data_directory;
}

bool PosixPlatform::file_exists(std::string_view path, bool directory_option) const {
    if (path.empty()) {
        return false;
    }
    std::string name(path);
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    if (is_hidden_name(last_component(name, '/'))) {
        return false;
    }
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) {
        return false;
    }
    switch (kind_of_mode(st.st_mode)) {
    case EntryKind::Directory:
        return directory_option;
    case EntryKind::File:
    case EntryKind::Link:
        return true;
    case EntryKind::System:
        return false;
    }
    return false;
}

std::vector<DirEntry> PosixPlatform::list_directory(const std::string& path) const {
    const int dir_fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (dir_fd < 0) {
        throw FileServiceError(path, last_error(), "cannot open directory");
    }
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(dir_fd));
    if (!dir) {
        const auto ec = last_error();
        ::close(dir_fd);
        throw FileServiceError(path, ec, "cannot open directory");
    }
    std::vector<DirEntry> entries;
    errno = 0;
    while (const dirent* ent = ::readdir(dir.get())) {
        const std::string_view name(ent->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        auto kind = kind_of_dirent_type(ent->d_type);
        if (!kind) {
            struct stat st {};
            if (::fstatat(dir_fd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                throw FileServiceError(join_path(path, name, '/'), last_error(), "cannot read");
            }
            kind = kind_of_mode(st.st_mode);
        }
        entries.push_back({std::string(name), *kind, is_hidden_name(name)});
        errno = 0;
    }
    if (errno != 0) {
        throw FileServiceError(path, last_error(), "cannot read directory");
    }
    return entries;
}

std::optional<EntryKind> PosixPlatform::entry_kind(const std::string& path) const {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return kind_of_mode(st.st_mode);
}

std::error_code PosixPlatform::create_directory(const std::string& path) const {
    return ::mkdir(path.c_str(), 0777) == 0 ? std::error_code() : last_error();
}

std::error_code PosixPlatform::remove_directory(const std::string& path) const {
    return ::rmdir(path.c_str()) == 0 ? std::error_code() : last_error();
}

std::error_code PosixPlatform::delete_file(const std::string& path) const {
    return ::unlink(path.c_str()) == 0 ? std::error_code() : last_error();
}

std::error_code PosixPlatform::set_attributes_normal(const std::string& path) const {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return last_error();
    }
    if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR) != 0) {
        return {};
    }
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0 ? std::error_code()
                                                                      : last_error();
}

std::error_code PosixPlatform::copy_file(const std::string& from, const std::string& to) const {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    return ec;
}

std::error_code PosixPlatform::rename_file(const std::string& from, const std::string& to) const {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : last_error();
}

std::string PosixPlatform::hidden_sibling(const std::string& path) const {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + name + ".arborin-kept";
}

} // namespace arborin
