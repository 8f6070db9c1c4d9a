#include "platform/posix_files.h"

#include "platform/paths.h"
#include "platform/posix_directory.h"
#include "platform/posix_io.h"
#include "platform/scratch_files.h"

#include <fcntl.h>
#include <random>
#include <sys/file.h>

namespace arborin::posix {

namespace {

class PosixInputFile final : public InputFile {
  public:
    PosixInputFile(Fd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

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
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileServiceError(path, last_error(), "cannot write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

std::error_code sync_directory(const std::string& directory) {
    Fd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir || ::fsync(dir.get()) != 0) {
        return last_error();
    }
    return {};
}

// A scratch name no other process picks at the same moment: the process and a random
// number. Creating it exclusively settles any remaining clash.
std::string scratch_name(const std::string& directory) {
    std::random_device random;
    return join_path(directory,
                     std::string(kReplacementPrefix) + std::to_string(::getpid()) + "-" +
                         std::to_string(random()),
                     '/');
}

class PosixReplacement final : public Replacement {
  public:
    PosixReplacement(std::string target, Durability durability)
        : target_(std::move(target)), directory_(directory_of(target_)), durability_(durability) {
        struct stat st {};
        std::optional<mode_t> former_mode;
        if (::lstat(target_.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                throw FileServiceError(target_, target_ + " is not a regular file, so it is "
                                                          "never replaced");
            }
            former_mode = st.st_mode & 07777;
        } else if (errno != ENOENT) {
            throw FileServiceError(target_, last_error(), "cannot examine");
        }
        create_scratch();
        if (former_mode && ::fchmod(fd_.get(), *former_mode) != 0) {
            throw FileServiceError(scratch_, last_error(), "cannot set the permissions of");
        }
    }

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
    void create_scratch() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            scratch_ = scratch_name(directory_);
            fd_.reset(::open(scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             0666));
            if (fd_ || errno != EEXIST) {
                break;
            }
        }
        if (!fd_) {
            throw FileServiceError(directory_, last_error(), "cannot create a new file in");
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
        if (errno == ELOOP) {
            throw FileServiceError(path, "it is a symbolic link, not a regular file");
        }
        throw FileServiceError(path, last_error(), "cannot open");
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throw FileServiceError(path, last_error(), "cannot open");
    }
    if (!S_ISREG(st.st_mode)) {
        throw FileServiceError(path, "it is not a regular file");
    }
    return std::make_unique<PosixInputFile>(std::move(fd), path);
}

std::unique_ptr<Replacement> start_replacement(const std::string& path, Durability durability) {
    return std::make_unique<PosixReplacement>(path, durability);
}

void remove_stale_replacements_in(const std::string& directory) {
    remove_scratch_files_in(directory, open_directory_path);
}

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
