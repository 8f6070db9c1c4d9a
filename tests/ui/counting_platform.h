#pragma once

#include "platform/native_platform.h"
#include "support/forwarding_platform.h"

#include <map>
#include <mutex>
#include <string>

namespace arborin::testing {

// Holds the native platform that a double forwards to, so that it is made first.
struct NativeMember {
    NativePlatform native;
};

// The real platform, counting how often each directory is opened: a reading of a directory
// opens it once.
class ReadCountingPlatform final : private NativeMember, public ForwardingPlatform {
  public:
    explicit ReadCountingPlatform(const PlatformLocations& locations)
        : NativeMember{NativePlatform(locations)}, ForwardingPlatform(native) {}

    int opens_of(const std::string& path) const {
        const std::lock_guard lock(mutex_);
        const auto found = opens_.find(path);
        return found == opens_.end() ? 0 : found->second;
    }
    void forget_opens() {
        const std::lock_guard lock(mutex_);
        opens_.clear();
    }

    std::unique_ptr<DirectoryHandle> open_directory(const std::string& path) const override {
        {
            // The window may read a directory it shows on a second thread.
            const std::lock_guard lock(mutex_);
            ++opens_[path];
        }
        return native.open_directory(path);
    }

  private:
    mutable std::mutex mutex_;
    mutable std::map<std::string, int> opens_;
};

} // namespace arborin::testing
