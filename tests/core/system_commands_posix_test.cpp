// The ini phase on what only POSIX file systems hold or allow: symbolic links, FIFOs,
// permissions and owners, and a small file system filled to the last block.
#include "support/engine_rig.h"
#include "support/forwarding_platform.h"
#include "support/small_disk.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace arborin::testing {
namespace {

constexpr std::string_view kNotCopied = "Some ini files could not be copied .";

// What the ini phase's Error box lists; empty when there was none.
std::string ini_problems(const MemorySurface& surface) {
    for (const auto& box : surface.boxes) {
        if (!box.is_query && box.message == kNotCopied) {
            return box.detail;
        }
    }
    return {};
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// An engine that has stored the system directory's ini files and tree, its lists moved away.
// With a small disk, the system directory is a small file system of its own.
struct StoredSystem {
    EngineRig rig;
    std::unique_ptr<SmallDisk> disk; // unmounted before the rig's directories are removed
    std::string outside = rig.scratch / "outside.txt";

    explicit StoredSystem(bool small_disk = false) {
        write_file(outside, "outside");
        if (small_disk) {
            disk = std::make_unique<SmallDisk>(rig.sys);
        }
        write_file(below(rig.sys, "a.ini"), "stored a");
        rig.start();
        rig.surface.answers = {Answer::Ok, Answer::Ok};
        rig.engine->Command2_Click();
        rig.engine->Dir1.set_path(rig.data);
        rig.surface.boxes.clear();
    }
    std::string store(std::string_view name) const {
        return below(rig.engine->state.ini_store, name);
    }
    std::string sys(std::string_view name) const { return below(rig.sys, name); }
    // Scan system, restoring after OK; any deletion is cancelled.
    void restore() {
        rig.surface.answers = {Answer::Ok, Answer::Cancel, Answer::Cancel};
        rig.engine->Command3_Click();
    }
};

// A link in the system directory is never written through: the file it points to stays as it
// was, the link stays a link, and the report names it.
TEST(RestoringIniFiles, NeverWritesThroughALink) {
    StoredSystem system;
    write_file(system.store("l.ini"), "stored l");
    fs::create_symlink(system.outside, system.sys("l.ini"));
    system.restore();

    EXPECT_EQ(read_file(system.outside), "outside");
    EXPECT_TRUE(fs::is_symlink(system.sys("l.ini")));
    EXPECT_NE(ini_problems(system.rig.surface)
                  .find(system.sys("l.ini") + " is a symbolic link : not replaced"),
              std::string::npos)
        << ini_problems(system.rig.surface);
    EXPECT_EQ(read_file(system.sys("a.ini")), "stored a") << "the other files are restored";
}

// A restored file keeps its permissions.
TEST(RestoringIniFiles, KeepsThePermissionsOfTheReplacedFile) {
    StoredSystem system;
    write_file(system.sys("a.ini"), "changed");
    ASSERT_EQ(::chmod(system.sys("a.ini").c_str(), 0640), 0);
    ASSERT_EQ(::chmod(system.store("a.ini").c_str(), 0644), 0);
    system.restore();
    EXPECT_EQ(read_file(system.sys("a.ini")), "stored a");
    EXPECT_EQ(mode_of(system.sys("a.ini")), 0640u);
    EXPECT_EQ(ini_problems(system.rig.surface), "");
}

// On a full disk the former file stays whole and the cause is told as it is.
TEST(RestoringIniFiles, AFullDiskKeepsTheFormerFileAndSaysSo) {
    StoredSystem system(true);
    if (!system.disk->mounted()) {
        GTEST_SKIP() << "mounting a small file system is not allowed here";
    }
    const std::string former(20000, 'f');
    write_file(system.sys("app.ini"), former);
    write_file(system.store("app.ini"), std::string(200000, 'n'));
    system.restore();

    EXPECT_EQ(read_file(system.sys("app.ini")), former);
    const std::string problems = ini_problems(system.rig.surface);
    EXPECT_NE(problems.find(system.sys("app.ini") + ": No space left on device"), std::string::npos)
        << problems;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(system.rig.sys)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.ini", "app.ini"})) << "a scratch file was left";
}

// A platform on which a listed ini file has turned into a FIFO by the time it is copied.
class FifoBeforeCopy final : public ForwardingPlatform {
  public:
    using ForwardingPlatform::ForwardingPlatform;
    CopyResult copy_file(const std::string& from, const std::string& to) const override {
        if (from.ends_with("/x.ini")) {
            fs::remove(from);
            EXPECT_EQ(::mkfifo(from.c_str(), 0600), 0);
        }
        return ForwardingPlatform::copy_file(from, to);
    }
};

// Store system reads regular files only: a link is not followed and a FIFO does not hang it;
// both are named in the report.
TEST(StoringIniFiles, ReadsOnlyRegularFiles) {
    EngineRig rig([](const Platform& native) { return std::make_unique<FifoBeforeCopy>(native); });
    write_file(below(rig.sys, "a.ini"), "a");
    write_file(below(rig.sys, "x.ini"), "x");
    write_file(rig.scratch / "outside.txt", "outside");
    fs::create_symlink(rig.scratch / "outside.txt", below(rig.sys, "l.ini"));
    rig.start();
    rig.surface.answers = {Answer::Ok, Answer::Ok};
    rig.engine->Command2_Click();

    const std::string& store = rig.engine->state.ini_store;
    EXPECT_EQ(read_file(below(store, "a.ini")), "a");
    EXPECT_FALSE(fs::exists(fs::symlink_status(below(store, "l.ini"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(below(store, "x.ini"))));
    const std::string problems = ini_problems(rig.surface);
    EXPECT_NE(problems.find(below(rig.sys, "l.ini") + " is a symbolic link : not copied"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find(below(rig.sys, "x.ini") + " is not a regular file : not copied"),
              std::string::npos)
        << problems;
    // The stored tree's report, which replaced the pane, still ends with what was not copied.
    const std::string& report = rig.surface.report;
    EXPECT_TRUE(report.starts_with("Tree stored in file ")) << report;
    EXPECT_NE(report.find("Some ini files could not be copied .\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find(below(rig.sys, "l.ini") + " is a symbolic link : not copied"),
              std::string::npos)
        << report;
}

} // namespace
} // namespace arborin::testing
