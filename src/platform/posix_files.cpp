/*
 * Provides the POSIX file services: reading a snapshot file, replacing a file by writing a scratch
 * file beside it and renaming it over the target, copying one regular file onto another, clearing
 * leftover scratch files, and locking a directory with flock. A PosixReplacement checks the target
 * and creates its scratch file on construction; write() appends to it, and commit() syncs, closes
 * and renames it. Its destructor removes the scratch file when commit never completed.
 * copy_regular_file checks both ends first, then drives a replacement through
 * copy_through_replacement.
 */
#include "platform/posix_files.h"

#include "platform/copy_through.h"
#include "platform/paths.h"
#include "platform/posix_directory.h"
#include "platform/posix_io.h"
#include "platform/scratch_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <vector>

namespace arborin::posix {

namespace {

class PosixInputFile final : public InputFile {
  public:
    PosixInputFile(Fd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

    // Retries only on EINTR. A result of 0 means end of file, and a read may return fewer bytes
    // than asked.
    std::size_t read(char* data, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(fd_.get(), data, size);
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                throw FileServiceError(path_, last_error(), "cannot read");
            }
        }
    }

    void seek(std::uint64_t offset) override {
        if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
            throw FileServiceError(path_, last_error(), "cannot read");
        }
    }

  private:
    Fd fd_;
    std::string path_;
};

void write_all(int fd, std::string_view bytes, const std::string& path) {
    if (const auto error = posix::write_all(fd, bytes)) {
        throw FileServiceError(path, error, "cannot write");
    }
}

// Syncing the directory makes the rename itself lasting. An error is returned rather than thrown,
// because by then the target has already been replaced.
std::error_code sync_directory(const std::string& directory) {
    Fd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir || ::fsync(dir.get()) != 0) {
        return last_error();
    }
    return {};
}

// The scratch file sits in the target's own directory, so the rename in commit() stays within one
// file system.
std::string scratch_path(const std::string& directory) {
    return join_path(directory, random_scratch_file_name(static_cast<std::uint32_t>(::getpid())),
                     '/');
}

class PosixReplacement final : public Replacement {
  public:
    // A new file is created with new_file_mode (the process's umask applies); a replaced one
    // keeps its permissions, and its owner and group where the process may give them.
    PosixReplacement(std::string target, Durability durability, mode_t new_file_mode = 0666)
        : target_(std::move(target)), directory_(directory_of(target_)), durability_(durability) {
        struct stat former {};
        // lstat, so a link at the target is refused rather than followed. ENOENT means a new file
        // is created.
        const bool replaces = ::lstat(target_.c_str(), &former) == 0;
        if (replaces && !S_ISREG(former.st_mode)) {
            throw FileServiceError(target_,
                                   target_ + " is not a regular file, so it is never replaced");
        }
        if (!replaces && errno != ENOENT) {
            throw FileServiceError(target_, last_error(), "cannot examine");
        }
        create_scratch(new_file_mode);
        if (replaces) {
            keep_owner_and_mode(former);
        }
    }

    // Also reached when commit() threw after closing, because committed_ is set only once the
    // rename has succeeded.
    ~PosixReplacement() override {
        if (!committed_) {
            fd_.reset();
            ::unlink(scratch_.c_str());
        }
    }

    void write(std::string_view bytes) override { write_all(fd_.get(), bytes, target_); }

    std::error_code commit() override {
        const bool lasting = durability_ == Durability::Lasting;
        if (lasting && ::fsync(fd_.get()) != 0) {
            throw FileServiceError(target_, last_error(), "cannot write");
        }
        // release() hands the descriptor over, so the destructor never closes it a second time. An
        // error from close is reported here, before anything is renamed.
        if (::close(fd_.release()) != 0) {
            throw FileServiceError(target_, last_error(), "cannot write");
        }
        if (::rename(scratch_.c_str(), target_.c_str()) != 0) {
            throw FileServiceError(target_, last_error(), "cannot replace");
        }
        committed_ = true;
        return lasting ? sync_directory(directory_) : std::error_code();
    }

  private:
    void create_scratch(mode_t mode) {
        // A name is retried only when it already exists, up to 100 times. Any other open error
        // stops the loop and is thrown below.
        for (int attempt = 0; attempt < 100; ++attempt) {
            scratch_ = scratch_path(directory_);
            fd_.reset(::open(scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             mode));
            if (fd_ || errno != EEXIST) {
                break;
            }
        }
        if (!fd_) {
            throw FileServiceError(directory_, last_error(), "cannot create a new file in");
        }
    }

    // The owner first: giving a file away clears its set-user-ID bits, which the mode then
    // sets again. Only a privileged process may give a file to another user; otherwise the
    // new file is the process's own, as any file a user rewrites.
    void keep_owner_and_mode(const struct stat& former) {
        struct stat now {};
        if (::fstat(fd_.get(), &now) != 0) {
            throw FileServiceError(scratch_, last_error(), "cannot examine");
        }
        // EPERM is tolerated: an unprivileged process keeps the file as its own.
        if ((now.st_uid != former.st_uid || now.st_gid != former.st_gid) &&
            ::fchown(fd_.get(), former.st_uid, former.st_gid) != 0 && errno != EPERM) {
            throw FileServiceError(scratch_, last_error(), "cannot set the owner of");
        }
        // 07777 keeps the permission, set-ID and sticky bits and drops the file-type bits.
        if (::fchmod(fd_.get(), former.st_mode & 07777) != 0) {
            throw FileServiceError(scratch_, last_error(), "cannot set the permissions of");
        }
    }

    std::string target_;
    std::string directory_;
    std::string scratch_;
    Durability durability_;
    Fd fd_;
    bool committed_ = false;
};

class PosixLock final : public DirectoryLock {
  public:
    explicit PosixLock(Fd fd) : fd_(std::move(fd)) {}

  private:
    Fd fd_; // closing it releases the lock
};

} // namespace

std::unique_ptr<InputFile> open_snapshot_file(const std::string& path) {
    // Not blocking: a FIFO in the file's place must not hang the program in open.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        // With O_NOFOLLOW, ELOOP means the last component is a symbolic link.
        if (errno == ELOOP) {
            throw FileServiceError(path, "it is a symbolic link, not a regular file");
        }
        throw FileServiceError(path, last_error(), "cannot open");
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throw FileServiceError(path, last_error(), "cannot open");
    }
    // A FIFO or device opened without blocking is rejected here.
    if (!S_ISREG(st.st_mode)) {
        throw FileServiceError(path, "it is not a regular file");
    }
    return std::make_unique<PosixInputFile>(std::move(fd), path);
}

namespace {

// What stands at a copy's destination, when it is not a regular file or nothing.
std::optional<CopyResult> refused_destination(const std::string& path) {
    struct stat st {};
    // Nothing at the destination lets the copy go ahead. Any other lstat failure is returned as an
    // error.
    if (::lstat(path.c_str(), &st) != 0) {
        return errno == ENOENT ? std::nullopt : std::optional(CopyResult{{}, last_error()});
    }
    if (S_ISLNK(st.st_mode)) {
        return CopyResult{CopyResult::Refusal::DestinationIsLink, {}};
    }
    if (!S_ISREG(st.st_mode)) {
        return CopyResult{CopyResult::Refusal::DestinationIsNotAFile, {}};
    }
    return std::nullopt;
}

// Copies in 64 KiB blocks until read returns 0, retrying on EINTR.
void copy_content(int from, const std::string& from_path, Replacement& to) {
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0) {
            return;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileServiceError(from_path, last_error(), "cannot read");
        }
        to.write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
}

} // namespace

CopyResult copy_regular_file(const std::string& from, const std::string& to) {
    using Refusal = CopyResult::Refusal;
    // Not blocking and not through a link: a FIFO in the source's place must not hang the copy.
    Fd source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!source) {
        return errno == ELOOP ? CopyResult{Refusal::SourceIsLink, {}}
                              : CopyResult{{}, last_error()};
    }
    struct stat st {};
    if (::fstat(source.get(), &st) != 0) {
        return {{}, last_error()};
    }
    if (!S_ISREG(st.st_mode)) {
        return {Refusal::SourceIsNotAFile, {}};
    }
    if (const auto refused = refused_destination(to)) {
        return *refused;
    }
    // A new destination gets the source's permission bits without the set-ID bits. An existing
    // destination keeps its own mode and owner, and the copy is always made lasting.
    return copy_through_replacement(
        [&] { return PosixReplacement(to, Durability::Lasting, st.st_mode & 0777); },
        [&](Replacement& replacement) { copy_content(source.get(), from, replacement); });
}

std::unique_ptr<Replacement> start_replacement(const std::string& path, Durability durability) {
    return std::make_unique<PosixReplacement>(path, durability);
}

void remove_stale_replacements_in(const std::string& directory) {
    remove_scratch_files_in(directory, open_directory_path);
}

// Returns nullptr when another descriptor holds the lock, and throws on any other failure. The
// lock file is created when missing, and the returned handle keeps the lock until it is destroyed.
std::unique_ptr<DirectoryLock> try_lock_directory(const std::string& directory) {
    const std::string path = join_path(directory, kLockFileName, '/');
    Fd fd(::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd) {
        throw FileServiceError(path, last_error(), "cannot open the lock file");
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        throw FileServiceError(path, "the lock file " + path + " is not a regular file");
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return nullptr;
        }
        throw FileServiceError(path, last_error(), "cannot lock");
    }
    return std::make_unique<PosixLock>(std::move(fd));
}

} // namespace arborin::posix
