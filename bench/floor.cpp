// The floor: the least work that writes a tree's snapshot on this machine, the reference
// bench/run holds every command against. It writes the bytes of the archive Store Tree
// writes for the same tree (checked byte for byte by the bench tests and bench/run) with
// as few system calls as the kernel allows: each directory opened relative to its parent's
// descriptor, listed by getdents64 into a 64 KiB buffer, with the kernel's entry type
// trusted and fstatat only where the file system leaves it unknown.
//
//   arborin_floor DIR    the snapshot of DIR's tree to stdout; DIR as the archive names it
//                        (absolute, links resolved)

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxDepth = 20; // levels below the start, as Store Tree walks them
constexpr std::size_t kDentsBufferSize = 64 * 1024;
constexpr std::size_t kOutputFlushSize = 256 * 1024;

struct Failure {
    std::string what;
};

[[noreturn]] void fail(std::string_view what, const std::string& path, int error) {
    throw Failure{std::string(what) + " " + path + ": " + std::strerror(error)};
}

// The kernel's record, as getdents64 fills the buffer with it.
struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// The snapshot's bytes, written to stdout in large pieces.
class Output {
  public:
    Output() { buffer_.reserve(kOutputFlushSize + 4096); }

    void line(std::string_view text) {
        buffer_.append(text).append("\r\n");
        if (buffer_.size() >= kOutputFlushSize) {
            flush();
        }
    }

    void flush() {
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno != EINTR) {
                fail("cannot write", "the output", errno);
            }
            done += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        buffer_.clear();
    }

  private:
    std::string buffer_;
};

// One directory's names of one kind, in one byte pool (each name ends with a NUL).
class Names {
  public:
    void clear() {
        pool_.clear();
        starts_.clear();
    }
    void add(const char* name, std::size_t size) {
        starts_.push_back(pool_.size());
        pool_.append(name, size + 1);
    }
    // In byte order, as strcmp orders them.
    void sort() {
        const char* base = pool_.data();
        std::sort(starts_.begin(), starts_.end(), [base](std::size_t a, std::size_t b) {
            return std::strcmp(base + a, base + b) < 0;
        });
    }
    std::size_t size() const { return starts_.size(); }
    std::string_view operator[](std::size_t i) const { return pool_.data() + starts_[i]; }

  private:
    std::string pool_;
    std::vector<std::size_t> starts_;
};

struct Listing {
    Names files; // regular files and symbolic links
    Names dirs;
};

enum class Kind { Directory, File, Other };

Kind kind_of_mode(mode_t mode) {
    if (S_ISDIR(mode)) {
        return Kind::Directory;
    }
    return S_ISREG(mode) || S_ISLNK(mode) ? Kind::File : Kind::Other;
}

Kind kind_of(int dir_fd, const LinuxDirent64& entry, const std::string& path) {
    switch (entry.d_type) {
    case DT_DIR:
        return Kind::Directory;
    case DT_REG:
    case DT_LNK:
        return Kind::File;
    case DT_UNKNOWN: {
        struct stat st {};
        if (::fstatat(dir_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            fail("cannot inspect an entry of", path, errno);
        }
        return kind_of_mode(st.st_mode);
    }
    default:
        return Kind::Other;
    }
}

bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void read_listing(int dir_fd, const std::string& path, std::vector<char>& buffer,
                  Listing& listing) {
    listing.files.clear();
    listing.dirs.clear();
    for (;;) {
        const long n = ::syscall(SYS_getdents64, dir_fd, buffer.data(), buffer.size());
        if (n < 0) {
            fail("cannot list", path, errno);
        }
        if (n == 0) {
            break;
        }
        for (long at = 0; at < n;) {
            const auto& entry = *reinterpret_cast<const LinuxDirent64*>(buffer.data() + at);
            at += entry.d_reclen;
            if (is_dot_or_dot_dot(entry.d_name)) {
                continue;
            }
            const std::size_t size = std::strlen(entry.d_name);
            switch (kind_of(dir_fd, entry, path)) {
            case Kind::Directory:
                listing.dirs.add(entry.d_name, size);
                break;
            case Kind::File:
                listing.files.add(entry.d_name, size);
                break;
            case Kind::Other:
                break;
            }
        }
    }
    listing.files.sort();
    listing.dirs.sort();
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

class FloorWalk {
  public:
    FloorWalk() : buffer_(kDentsBufferSize), levels_(kMaxDepth + 1) {}

    void run(const std::string& start) {
        const Descriptor fd(::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0) {
            fail("cannot open", start, errno);
        }
        path_ = start;
        walk(fd.get(), 0);
        out_.flush();
    }

  private:
    // Writes the directory's block, then walks its subdirectories in byte order, depth first.
    void walk(int dir_fd, int depth) {
        Listing& here = levels_[depth];
        read_listing(dir_fd, path_, buffer_, here);
        out_.line({});
        out_.line(path_);
        for (std::size_t i = 0; i < here.files.size(); ++i) {
            out_.line(here.files[i]);
        }
        const std::size_t path_size = path_.size();
        for (std::size_t i = 0; i < here.dirs.size(); ++i) {
            if (path_.back() != '/') {
                path_.push_back('/');
            }
            path_.append(here.dirs[i]);
            if (depth == kMaxDepth) {
                throw Failure{"the tree goes deeper than " + std::to_string(kMaxDepth) +
                              " levels below its start: " + path_};
            }
            const Descriptor child(::openat(dir_fd, here.dirs[i].data(),
                                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child.get() < 0) {
                fail("cannot open", path_, errno);
            }
            walk(child.get(), depth + 1);
            path_.resize(path_size);
        }
    }

    std::vector<char> buffer_;
    std::vector<Listing> levels_; // one per depth, kept so that their pools are reused
    std::string path_;
    Output out_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fputs("usage: arborin_floor DIR\n", stderr);
        return 2;
    }
    try {
        FloorWalk().run(argv[1]);
        return 0;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "arborin_floor: %s\n", failure.what.c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "arborin_floor: %s\n", failure.what());
    }
    return 1;
}
