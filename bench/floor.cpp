// The floor: the least work that writes a tree's snapshot on this machine, the reference
// bench/run holds every command against. It writes the bytes of the archive Store Tree
// writes for the same tree (checked byte for byte by the bench tests and bench/run) with
// as few system calls as the kernel allows: each directory opened relative to its parent's
// descriptor, listed by getdents64 into a 64 KiB buffer, with the kernel's entry type
// trusted and fstatat only where the file system leaves it unknown.
//
//   arborin_floor [--threads 1|2] DIR
//       the snapshot of DIR's tree to stdout, DIR named as the archive names it (absolute,
//       links resolved); with two threads, one reads the listings ahead while the other
//       writes, in walk order

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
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

// Walks the tree depth first, subdirectories in byte order, and hands each directory's path
// and files to `emit` in that order: the order of the archive's blocks.
class FloorWalk {
  public:
    using Emit = std::function<void(const std::string& path, Names& files)>;

    explicit FloorWalk(Emit emit)
        : emit_(std::move(emit)), buffer_(kDentsBufferSize), levels_(kMaxDepth + 1) {}

    void run(const std::string& start) {
        const Descriptor fd(::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0) {
            fail("cannot open", start, errno);
        }
        path_ = start;
        walk(fd.get(), 0);
    }

  private:
    void walk(int dir_fd, int depth) {
        Listing& here = levels_[depth];
        read_listing(dir_fd, path_, buffer_, here);
        emit_(path_, here.files);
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

    Emit emit_;
    std::vector<char> buffer_;
    std::vector<Listing> levels_; // one per depth, kept so that their pools are reused
    std::string path_;
};

void write_block(Output& out, std::string_view path, const Names& files) {
    out.line({});
    out.line(path);
    for (std::size_t i = 0; i < files.size(); ++i) {
        out.line(files[i]);
    }
}

void run_one_thread(const std::string& start) {
    Output out;
    FloorWalk([&out](const std::string& path, Names& files) {
        write_block(out, path, files);
    }).run(start);
    out.flush();
}

struct Block {
    std::string path;
    Names files;
};

// The blocks between the reading thread and the writing one, in walk order. At most
// kReadAhead wait, so memory stays bounded however far ahead the reader could go. Each side
// wakes the other only when it may be waiting, and the writer takes every waiting block at
// once, so that the hand-over costs few system calls per directory.
class BlockQueue {
  public:
    static constexpr std::size_t kReadAhead = 256;

    // Waits while the queue is full. Throws once the writer has given up.
    void push(Block block) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return blocks_.size() < kReadAhead || abandoned_; });
        if (abandoned_) {
            throw Failure{"the writer stopped"};
        }
        blocks_.push_back(std::move(block));
        if (blocks_.size() == 1) {
            changed_.notify_all();
        }
    }

    // Replaces `taken` by every waiting block; false once the reader has finished and every
    // block was taken.
    bool take_all(std::deque<Block>& taken) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !blocks_.empty() || finished_; });
        const bool was_full = blocks_.size() >= kReadAhead;
        taken.clear();
        taken.swap(blocks_);
        if (was_full) {
            changed_.notify_all();
        }
        return !taken.empty();
    }

    void finish(std::string failure = {}) {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        failure_ = std::move(failure);
        changed_.notify_all();
    }
    void abandon() {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
        changed_.notify_all();
    }
    std::string failure() {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> blocks_;
    bool finished_ = false;
    bool abandoned_ = false;
    std::string failure_;
};

// One thread reads and sorts the listings ahead while the other writes the blocks.
void run_two_threads(const std::string& start) {
    BlockQueue queue;
    std::thread reader([&queue, &start] {
        try {
            FloorWalk([&queue](const std::string& path, Names& files) {
                queue.push({path, std::move(files)});
            }).run(start);
            queue.finish();
        } catch (const Failure& failure) {
            queue.finish(failure.what);
        } catch (const std::exception& failure) {
            queue.finish(failure.what());
        }
    });
    try {
        Output out;
        std::deque<Block> blocks;
        while (queue.take_all(blocks)) {
            for (const Block& block : blocks) {
                write_block(out, block.path, block.files);
            }
        }
        out.flush();
    } catch (...) {
        queue.abandon();
        reader.join();
        throw;
    }
    reader.join();
    if (auto failure = queue.failure(); !failure.empty()) {
        throw Failure{std::move(failure)};
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const bool threads_given = args.size() == 3 && args[0] == "--threads";
    const bool two_threads = threads_given && args[1] == "2";
    if (!(args.size() == 1 || (threads_given && (two_threads || args[1] == "1"))) ||
        args.back().empty()) {
        std::fputs("usage: arborin_floor [--threads 1|2] DIR\n", stderr);
        return 2;
    }
    const std::string start(args.back());
    try {
        if (two_threads) {
            run_two_threads(start);
        } else {
            run_one_thread(start);
        }
        return 0;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "arborin_floor: %s\n", failure.what.c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "arborin_floor: %s\n", failure.what());
    }
    return 1;
}
