/*
 * Builds benchmark directory trees and grows existing ones, naming every entry deterministically
 * with zero-padded numbers. generate_tree first checks that the root is new or empty, then
 * dispatches on the shape. The deep shape numbers its directories breadth-first and keeps each
 * one's path by number, so a child finds its parent's path by index. add_files first lists the
 * whole tree, then spreads new files round-robin over its directories in sorted order. Every entry
 * is created exclusively, so an existing name makes the run throw std::system_error rather than
 * reuse the entry.
 */
#include "tree_generator.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>
#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace arborin::bench {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Generated names are ASCII, so the narrow path means the same in any code page.
void make_directory(const std::string& path) {
    std::error_code ec;
    if (!fs::create_directory(path, ec)) {
        // create_directory returns false with no error code when the directory already exists, so
        // that case is given file_exists instead of passing silently.
        throw std::system_error(ec ? ec : std::make_error_code(std::errc::file_exists),
                                "cannot create directory " + path);
    }
}

void make_file(const std::string& path) {
    // The existence test comes first because opening an ofstream on an existing file would
    // truncate it rather than fail.
    if (fs::exists(path) || !std::ofstream(path, std::ios::binary)) {
        throw std::system_error(std::make_error_code(std::errc::io_error),
                                "cannot create file " + path);
    }
}
#else
[[noreturn]] void fail(const std::string& action, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), action + " " + path);
}

void make_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0) {
        fail("cannot create directory", path);
    }
}

void make_file(const std::string& path) {
    // O_EXCL makes the call fail with EEXIST when the name already exists, so a rerun never reuses
    // a file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("cannot create file", path);
    }
    if (::close(fd) != 0) {
        fail("cannot close file", path);
    }
}
#endif

// Names the entries of one run, all padded to the width of its largest number.
class Namer {
  public:
    explicit Namer(std::int64_t largest) : largest_(largest) {}

    std::string operator()(char prefix, std::int64_t number, std::string_view suffix) const {
        return numbered_name(prefix, number, largest_, suffix);
    }

  private:
    std::int64_t largest_;
};

std::string child(const std::string& dir, const std::string& name) {
    // A root that already ends in a slash, such as "/", gets no second one.
    return dir.back() == '/' ? dir + name : dir + '/' + name;
}

void prepare_root(const std::string& root) {
    std::error_code ec;
    if (!fs::exists(root, ec)) {
        if (ec) {
            throw std::system_error(ec, "cannot examine " + root);
        }
        if (!fs::create_directories(root, ec) && ec) {
            throw std::system_error(ec, "cannot create directory " + root);
        }
        return;
    }
    // symlink_status keeps a link to an empty directory from passing as the root.
    if (!fs::is_directory(fs::symlink_status(root)) || !fs::is_empty(root)) {
        throw std::system_error(std::make_error_code(std::errc::directory_not_empty),
                                "the tree's root must be new or an empty directory: " + root);
    }
}

void add_numbered_files(const std::string& dir, std::int64_t count, const Namer& name) {
    for (std::int64_t i = 1; i <= count; ++i) {
        make_file(child(dir, name('f', i, ".txt")));
    }
}

// Breadth-first numbering: directory k (the root is 0) is a child of directory (k - 1) / 8,
// so the depth grows with log8 of n and stays far below any walk limit.
TreeCounts generate_deep(std::int64_t n, const std::string& root) {
    // One width serves both directory numbers (up to n - 1) and file numbers (up to 10). For n =
    // 200000 the largest is 199999, so both d and f names get six digits.
    const Namer name(std::max<std::int64_t>(n - 1, kFilesPerDeepDirectory));
    std::vector<std::string> paths;
    std::vector<int> depths;
    paths.reserve(static_cast<std::size_t>(n));
    depths.reserve(static_cast<std::size_t>(n));
    paths.push_back(root);
    depths.push_back(0);
    add_numbered_files(root, kFilesPerDeepDirectory, name);
    for (std::int64_t k = 1; k < n; ++k) {
        // With fan-out 8, directories 1 to 8 hang under the root and directory 9 under directory
        // 1: (9 - 1) / 8 = 1.
        const auto parent = static_cast<std::size_t>((k - 1) / kDeepFanOut);
        paths.push_back(child(paths[parent], name('d', k, "")));
        depths.push_back(depths[parent] + 1);
        make_directory(paths.back());
        add_numbered_files(paths.back(), kFilesPerDeepDirectory, name);
    }
    // Depths never fall in breadth-first order, so the last directory is among the deepest.
    return {n, n * kFilesPerDeepDirectory, depths.back()};
}

void list_tree(const std::string& root, std::vector<std::string>& dirs, std::int64_t& files) {
    dirs.push_back(root);
    std::error_code ec;
    fs::recursive_directory_iterator it(root, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Links are only looked at through symlink_status: they are never taken as directories or
        // counted as files.
        const auto status = it->symlink_status(ec);
        if (ec) {
            break;
        }
        if (fs::is_directory(status)) {
            dirs.push_back(it->path().string());
        } else if (fs::is_regular_file(status)) {
            ++files;
        }
    }
    if (ec) {
        throw std::system_error(ec, "cannot read the tree under " + root);
    }
    // Sorting gives add_files a fixed order whatever order the iterator returned. The root comes
    // first, because it is a prefix of every other path.
    std::sort(dirs.begin(), dirs.end());
}

} // namespace

std::string numbered_name(char prefix, std::int64_t number, std::int64_t largest,
                          std::string_view suffix) {
    const std::size_t width = std::max<std::size_t>(5, std::to_string(largest).size());
    const std::string digits = std::to_string(number);
    std::string name(1, prefix);
    // std::min keeps the padding from underflowing when the number has more digits than the
    // largest.
    name.append(width - std::min(width, digits.size()), '0');
    name.append(digits).append(suffix);
    return name;
}

TreeCounts generate_tree(TreeShape shape, std::int64_t n, const std::string& root) {
    prepare_root(root);
    const Namer name(n);
    switch (shape) {
    case TreeShape::Deep:
        return generate_deep(n, root);
    case TreeShape::Wide:
        for (std::int64_t i = 1; i <= n; ++i) {
            make_directory(child(root, name('d', i, "")));
        }
        // The count includes the root, and the depth is 1 unless no subdirectory was made.
        return {n + 1, 0, n > 0 ? 1 : 0};
    case TreeShape::Flat:
        add_numbered_files(root, n, name);
        return {1, n, 0};
    }
    // This is reached only by a value outside the three enumerators.
    return {};
}

std::int64_t add_files(const std::string& root, double percent) {
    std::vector<std::string> dirs;
    std::int64_t files = 0;
    list_tree(root, dirs, files);
    const auto count =
        static_cast<std::int64_t>(static_cast<double>(files) * percent / 100.0 + 0.5);
    const Namer name(count);
    for (std::int64_t i = 0; i < count; ++i) {
        // dirs always holds at least the root, so the modulo never divides by zero.
        const auto& dir = dirs[static_cast<std::size_t>(i) % dirs.size()];
        make_file(child(dir, name('a', i + 1, ".txt")));
    }
    return count;
}

} // namespace arborin::bench
