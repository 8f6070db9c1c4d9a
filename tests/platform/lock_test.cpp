#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <string>

namespace arborin::testing {
namespace {

// The lock is taken once: a second taker, in this process or another, finds it held. A lock
// file that is not a regular file is an error, never taken for a lock.
TEST(Platform, LocksADirectoryOnceAtATime) {
    TempDir dir;
    const NativePlatform platform;
    auto first = platform.lock_directory(dir.str());
    ASSERT_TRUE(first);
    EXPECT_FALSE(platform.lock_directory(dir.str()));
    first.reset();
    EXPECT_TRUE(platform.lock_directory(dir.str()));

    make_tree(dir.path(), {"other/" + std::string(kLockFileName) + "/"});
    EXPECT_THROW((void)platform.lock_directory(dir / "other"), FileServiceError);
}

} // namespace
} // namespace arborin::testing
