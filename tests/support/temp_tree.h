#pragma once

#include "core/engine.h"
#include "core/memory_surface.h"
#include "platform/native_platform.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace arborin::testing {

namespace fs = std::filesystem;

// A scratch directory removed with everything in it (read-only entries included).
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "arborin-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a scratch directory");
        }
        root_ = pattern;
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
    std::string str() const { return root_.string(); }
    std::string operator/(std::string_view sub) const { return (root_ / sub).string(); }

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

// An engine on scratch directories: "data" is the working directory (so the data
// directory), "sys" stands in for the system directory, "fixed" for the fixed data directory.
struct EngineRig {
    TempDir scratch;
    std::string data = scratch / "data";
    std::string sys = scratch / "sys";
    std::string fixed = scratch / "fixed";
    NativePlatform platform;
    MemorySurface surface;
    std::unique_ptr<Engine> engine;

    EngineRig() : platform(make_locations()) {
        fs::create_directories(data);
        fs::create_directories(sys);
    }

    PlatformLocations make_locations() const {
        PlatformLocations locations;
        locations.working_directory = data;
        locations.windows_directory = sys;
        locations.fixed_data_directory = fixed;
        return locations;
    }

    // Creates the engine and runs its start-up, with the help text in the report pane.
    Engine& start(std::string_view help_text = "help") {
        surface.report = std::string(help_text);
        engine = std::make_unique<Engine>(platform, surface);
        engine->Load();
        return *engine;
    }
};

} // namespace arborin::testing
