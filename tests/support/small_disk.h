#pragma once

// Linux only: a file system of a few kilobytes, to fill the disk at will.

#include <filesystem>
#include <string>
#include <sys/mount.h>

namespace arborin::testing {

// A small tmpfs mounted on a directory (created when absent) and unmounted when destroyed.
// Mounting needs the right to: where it is refused, mounted() is false and tests skip.
class SmallDisk {
  public:
    explicit SmallDisk(const std::filesystem::path& at, const std::string& size = "64k") : at_(at) {
        std::filesystem::create_directories(at_);
        const std::string options = "size=" + size;
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

} // namespace arborin::testing
