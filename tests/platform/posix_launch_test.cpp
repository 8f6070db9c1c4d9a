#include "platform/file_service_error.h"
#include "platform/posix_launch.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace arborin {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// Runs in a directory for the life of a test, and goes back where it was.
class InDirectory {
  public:
    explicit InDirectory(const fs::path& directory) : before_(fs::current_path()) {
        fs::current_path(directory);
    }
    ~InDirectory() { fs::current_path(before_); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

  private:
    fs::path before_;
};

// Started from a shell with no option, nothing changes: the working directory holds the data
// and the lists open there.
TEST(PosixLaunch, WithoutArgumentsTheWorkingDirectoryHoldsTheData) {
    const PlatformLocations locations = posix::launch_locations({}, "/root");
    EXPECT_FALSE(locations.working_directory);
    EXPECT_FALSE(locations.list_directory);
}

// The launcher's data directory is made, absolute, and the lists open in the home folder.
TEST(PosixLaunch, TheDataDirectoryIsMadeAndTheListsOpenAtHome) {
    TempDir scratch;
    const std::string home = scratch / "home";
    fs::create_directories(home);
    const InDirectory here(scratch.path());
    struct Case {
        std::string named;
        std::string made;
    };
    const std::vector<Case> cases{
        {scratch / "data/arborin", scratch / "data/arborin"},
        {"rel/data/", scratch / "rel/data"},
        {"./x/../y", scratch / "y"},
    };
    for (const Case& c : cases) {
        const PlatformLocations locations =
            posix::launch_locations({"--data-dir", c.named}, home.c_str());
        EXPECT_EQ(locations.working_directory, c.made) << c.named;
        EXPECT_TRUE(fs::is_directory(c.made)) << c.named;
        EXPECT_EQ(locations.list_directory, home) << c.named;
    }
    // A home that is unset, relative or gone leaves the lists in the data directory.
    for (const char* no_home : {static_cast<const char*>(nullptr), "home", "/no/such/home"}) {
        const PlatformLocations locations =
            posix::launch_locations({"--data-dir", scratch / "data/arborin"}, no_home);
        EXPECT_FALSE(locations.list_directory) << (no_home != nullptr ? no_home : "unset");
    }
}

TEST(PosixLaunch, AnythingElseIsRefusedSayingHowToStart) {
    TempDir scratch;
    const std::vector<std::vector<std::string>> refused{
        {"--data-dir"}, {"--data-dir", ""}, {"--data", "x"}, {"x"}, {"--data-dir", "a", "b"}};
    for (const auto& args : refused) {
        try {
            posix::launch_locations(args, "/");
            ADD_FAILURE() << args.size() << " arguments were taken";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "Start Arborin as: arborin [--data-dir DIRECTORY]");
        }
    }
    // A file where the directory should be is told, naming it.
    const std::string file = scratch / "file";
    testing::write_file(file, "x");
    try {
        posix::launch_locations({"--data-dir", file}, "/");
        ADD_FAILURE() << "a file was taken for the data directory";
    } catch (const FileServiceError& failure) {
        EXPECT_NE(std::string(failure.what()).find(file), std::string::npos) << failure.what();
    }
}

} // namespace
} // namespace arborin
