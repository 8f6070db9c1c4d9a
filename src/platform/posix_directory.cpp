#include "platform/posix_directory.h"

#include "platform/paths.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/syscall.h>
#include <sys/sysmacros.h>

namespace arborin::posix {

namespace {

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

// What the kernel hands out per directory entry; getdents64 is read directly, into one
// large buffer, which takes fewer calls than the C library's directory stream.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

constexpr std::size_t kListBufferSize = std::size_t{64} << 10;

struct Status {
    FileIdentity identity;
    bool mount_root = false;
};

std::optional<Status> status_of(int fd) {
    struct statx stx {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_TYPE, &stx) != 0) {
        return std::nullopt;
    }
    Status status;
    status.identity = {makedev(stx.stx_dev_major, stx.stx_dev_minor), stx.stx_ino};
    status.mount_root = (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                        (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return status;
}

// Why a directory could not be opened without following a link. A link to a directory
// gives "not a directory" there; it is told as a link.
std::error_code open_failure(int dir_fd, const char* name) {
    const auto error = last_error();
    struct stat st {};
    if (error == std::errc::not_a_directory &&
        ::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    }
    return error;
}

class PosixDirectory final : public DirectoryHandle {
  public:
    // The identity is taken when first asked for unless it is known already: a walk that
    // enters mount points and records nothing needs no status call per directory.
    PosixDirectory(Fd fd, std::string path, std::optional<FileIdentity> identity)
        : fd_(std::move(fd)), path_(std::move(path)), identity_(identity) {}

    FileIdentity identity() const override {
        if (const auto error = take_identity()) {
            throw FileServiceError(path_, error, "cannot read directory");
        }
        return *identity_;
    }

    void list_into(EntrySink& sink) const override {
        // Reading from the start again, so that a handle can be listed more than once; a fresh
        // handle stands there already.
        if (listed_ && ::lseek(fd_.get(), 0, SEEK_SET) < 0) {
            throw FileServiceError(path_, last_error(), "cannot read directory");
        }
        listed_ = true;
        // Left unfilled: zeroing 64 KiB for every directory cost more than reading a small one.
        const auto buffer = std::make_unique_for_overwrite<char[]>(kListBufferSize);
        for (;;) {
            const long got = ::syscall(SYS_getdents64, fd_.get(), buffer.get(), kListBufferSize);
            if (got < 0) {
                throw FileServiceError(path_, last_error(), "cannot read directory");
            }
            if (got == 0) {
                return;
            }
            for (long at = 0; at < got;) {
                const auto* ent = reinterpret_cast<const LinuxDirent64*>(buffer.get() + at);
                at += ent->d_reclen;
                add_entry(sink, ent->d_name, ent->d_type, ent->d_ino);
            }
        }
    }

    FileIdentity entry_identity(std::string_view name) const override {
        const std::string child(name);
        struct stat st {};
        if (::fstatat(fd_.get(), child.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            throw FileServiceError(join_path(path_, name, '/'), last_error(), "cannot read");
        }
        return {st.st_dev, st.st_ino};
    }

    Opened open_subdirectory(std::string_view name, MountPoints mount_points) const override {
        const std::string child(name);
        Fd fd(::openat(fd_.get(), child.c_str(),
                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (!fd) {
            return {nullptr, open_failure(fd_.get(), child.c_str())};
        }
        std::string path = join_path(path_, name, '/');
        if (mount_points == MountPoints::Entered) {
            return {std::make_unique<PosixDirectory>(std::move(fd), std::move(path), std::nullopt),
                    {}};
        }
        const auto status = status_of(fd.get());
        if (!status) {
            return {nullptr, last_error()};
        }
        if (const auto error = take_identity()) {
            return {nullptr, error};
        }
        if (status->identity.device != identity_->device || status->mount_root) {
            return {nullptr, std::make_error_code(std::errc::cross_device_link)};
        }
        return {std::make_unique<PosixDirectory>(std::move(fd), std::move(path), status->identity),
                {}};
    }

    std::error_code remove_file(std::string_view name) const override {
        // A file's own mode never keeps it from being removed here: only the directory's does.
        const std::string child(name);
        return ::unlinkat(fd_.get(), child.c_str(), 0) == 0 ? std::error_code() : last_error();
    }

    std::error_code remove_subdirectory(std::string_view name) const override {
        const std::string child(name);
        return ::unlinkat(fd_.get(), child.c_str(), AT_REMOVEDIR) == 0 ? std::error_code()
                                                                       : last_error();
    }

    std::error_code move_entry(std::string_view name, const DirectoryHandle& to,
                               std::string_view new_name) const override {
        const auto* target = dynamic_cast<const PosixDirectory*>(&to);
        if (target == nullptr) {
            return std::make_error_code(std::errc::operation_not_supported);
        }
        const std::string from(name);
        const std::string into(new_name);
        // renameat never follows a link in either name: a link is moved as the link itself.
        return ::renameat2(fd_.get(), from.c_str(), target->fd_.get(), into.c_str(),
                           RENAME_NOREPLACE) == 0
                   ? std::error_code()
                   : last_error();
    }

  private:
    std::error_code take_identity() const {
        if (!identity_) {
            const auto status = status_of(fd_.get());
            if (!status) {
                return last_error();
            }
            identity_ = status->identity;
        }
        return {};
    }

    void add_entry(EntrySink& sink, const char* raw_name, unsigned char type,
                   std::uint64_t number) const {
        const std::string_view name(raw_name);
        if (name == "." || name == "..") {
            return;
        }
        auto kind = kind_of_dirent_type(type);
        if (!kind) {
            struct stat st {};
            if (::fstatat(fd_.get(), raw_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                throw FileServiceError(join_path(path_, name, '/'), last_error(), "cannot read");
            }
            kind = kind_of_mode(st.st_mode);
        }
        // Linux has no hidden attribute: a leading point is a habit of display, not a mark.
        sink.add(name, *kind, false, number);
    }

    Fd fd_;
    std::string path_;
    mutable std::optional<FileIdentity> identity_;
    mutable bool listed_ = false;
};

} // namespace

std::unique_ptr<DirectoryHandle> directory_from_fd(Fd fd, std::string path) {
    const auto status = status_of(fd.get());
    if (!status) {
        throw FileServiceError(path, last_error(), "cannot open directory");
    }
    return std::make_unique<PosixDirectory>(std::move(fd), std::move(path), status->identity);
}

std::unique_ptr<DirectoryHandle> open_directory_path(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        throw FileServiceError(path, open_failure(AT_FDCWD, path.c_str()), "cannot open directory");
    }
    const auto status = status_of(fd.get());
    if (!status) {
        throw FileServiceError(path, last_error(), "cannot open directory");
    }
    return std::make_unique<PosixDirectory>(std::move(fd), path, status->identity);
}

} // namespace arborin::posix
