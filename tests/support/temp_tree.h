#pragma once

#include "platform/native_platform.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace arborin::testing {

namespace fs = std::filesystem;

// Paths cross into the file system as UTF-8, as the program's own do: a narrow string would
// be read in the legacy code page on Windows.
inline fs::path native(std::string_view utf8) {
    fs::path path(std::u8string(utf8.begin(), utf8.end()));
    path.make_preferred();
    return path;
}

inline std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A scratch directory removed with everything in it (read-only entries included).
class TempDir {
  public:
    TempDir() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
            const auto candidate =
                fs::temp_directory_path() / ("arborin-test-" + std::to_string(random()));
            // Created exclusively: a directory that exists already belongs to someone else.
            if (fs::create_directory(candidate)) {
                root_ = candidate;
            }
        }
        if (root_.empty()) {
            throw std::runtime_error("cannot create a scratch directory");
        }
    }
    ~TempDir() {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_symlink()) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
        }
        fs::remove_all(root_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return root_; }
    // The root and its entries as the platform spells paths, in UTF-8; "a/b" is a path
    // below the root whatever the separator is.
    std::string str() const { return utf8(root_); }
    std::string operator/(std::string_view sub) const { return utf8(root_ / native(sub)); }

  private:
    fs::path root_;
};

inline void write_file(const fs::path& path, std::string_view content = {}) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds entries under a root: a name ending in '/' is a directory, any other a file.
inline void make_tree(const fs::path& root, std::initializer_list<std::string_view> entries) {
    fs::create_directories(root);
    for (auto entry : entries) {
        if (!entry.empty() && entry.back() == '/') {
            fs::create_directories(root / entry.substr(0, entry.size() - 1));
        } else {
            write_file(root / entry, "x");
        }
    }
}

// Joins lines with CR LF, each line ended by it.
inline std::string crlf_lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (auto line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

} // namespace arborin::testing
