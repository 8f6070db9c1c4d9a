#include "support/engine_rig.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace arborin::testing {
namespace {

// Files a replacement left in the data directory.
std::vector<fs::path> scratch_files(const std::string& data) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (is_scratch_file_name(entry.path().filename().string())) {
            found.push_back(entry.path());
        }
    }
    return found;
}

std::uintmax_t largest_scratch_size(const std::string& data) {
    std::uintmax_t size = 0;
    std::error_code ec;
    for (const auto& file : scratch_files(data)) {
        size = std::max(size, fs::file_size(file, ec));
    }
    return size;
}

// A tree whose snapshot takes several of the writer's flushes.
void make_large_tree(const std::string& root) {
    const std::string long_name(90, 'n');
    for (int d = 0; d < 400; ++d) {
        const fs::path dir = fs::path(root) / ("d" + std::to_string(d));
        fs::create_directories(dir);
        for (int f = 0; f < 20; ++f) {
            write_file(dir / (long_name + std::to_string(f)));
        }
    }
}

class ArchiveSafety : public ::testing::Test {
  protected:
    EngineRig rig;
    std::string tree = rig.scratch / "T";
    Engine& engine = start_on_tree();

    Engine& start_on_tree() {
        make_large_tree(tree);
        Engine& started = rig.start();
        started.Dir1.set_path(tree);
        return started;
    }

    void store() {
        rig.surface.answers = {Answer::Ok};
        engine.Command1_Click();
    }

    // Runs a store in a child process and kills it once a scratch file of at least
    // kill_at bytes exists (at once when kill_at is empty).
    void store_killed_at(std::optional<std::uintmax_t> kill_at) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            store();
            ::_exit(0);
        }
        if (kill_at) {
            while (::waitpid(child, nullptr, WNOHANG) == 0) {
                if (!scratch_files(rig.data).empty() &&
                    largest_scratch_size(rig.data) >= *kill_at) {
                    break;
                }
            }
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
};

// Wherever a store is killed, the archive is either the former one, byte for byte, or the
// complete new one; the scratch file it leaves is removed by the next command.
TEST_F(ArchiveSafety, AStoreKilledAnywhereLeavesTheFormerArchive) {
    store();
    const std::string archive = engine.state.archive_name;
    const std::string former = read_file(archive);
    make_tree(tree, {"d0/added.txt"});

    int kept_former = 0;
    const std::optional<std::uintmax_t> kill_points[] = {
        std::nullopt,           0, 1, std::uintmax_t{1} << 18, std::uintmax_t{1} << 19,
        std::uintmax_t{1} << 20};
    for (const auto& point : kill_points) {
        store_killed_at(point);
        const std::string now = read_file(archive);
        if (now == former) {
            ++kept_former;
        } else {
            // Killed after the new archive was in place: it must be whole.
            EXPECT_NE(now.find("added.txt"), std::string::npos);
            EXPECT_TRUE(now.ends_with("\r\n"));
            EXPECT_EQ(now.size(), former.size() + std::string("added.txt\r\n").size());
        }
    }
    EXPECT_GT(kept_former, 0) << "no store was killed before its end";

    store();
    EXPECT_EQ(rig.surface.light, Light::Green);
    EXPECT_TRUE(scratch_files(rig.data).empty());
    EXPECT_NE(read_file(archive).find("added.txt"), std::string::npos);
}

// A write that fails half way (a full disk, here a file size limit) keeps the former
// archive and tells the cause.
TEST_F(ArchiveSafety, AWriteThatFailsKeepsTheFormerArchive) {
    store();
    const std::string archive = engine.state.archive_name;
    const std::string former = read_file(archive);
    make_tree(tree, {"d1/added.txt"});

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t{1} << 18, rlim_t{1} << 18};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store();
        const bool told =
            !rig.surface.boxes.back().is_query &&
            rig.surface.boxes.back().detail.find("File too large") != std::string::npos;
        ::_exit(told && !rig.engine->state.store_ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no Error box with the cause";
    EXPECT_EQ(read_file(archive), former);
    EXPECT_TRUE(scratch_files(rig.data).empty());
}

// A store that fails beside a leftover of a killed one loses nothing either, and a
// replaced archive keeps its permissions.
TEST_F(ArchiveSafety, AFailedStoreBesideALeftoverLosesNothing) {
    store();
    const std::string archive = engine.state.archive_name;
    ASSERT_EQ(::chmod(archive.c_str(), 0640), 0);
    const std::string former = read_file(archive);
    write_file(fs::path(rig.data) / scratch_file_name(1, 2), "partial");
    ASSERT_EQ(scratch_files(rig.data).size(), 1u);

    std::string deep = tree;
    for (int level = 0; level <= kMaxDepth; ++level) {
        deep += "/x";
    }
    fs::create_directories(deep);
    store();
    EXPECT_FALSE(engine.state.store_ok);
    EXPECT_EQ(read_file(archive), former);
    EXPECT_TRUE(scratch_files(rig.data).empty());

    fs::remove_all(tree + "/x");
    store();
    ASSERT_TRUE(engine.state.store_ok);
    struct stat st {};
    ASSERT_EQ(::stat(archive.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A tree named like a scratch file keeps its archive across the next commands, and a user's
// file of that kind in the data directory stays and is listed: only a replacement's own
// leftovers are cleaned up.
TEST(ScratchNames, ATreeNamedLikeAScratchFileKeepsItsArchive) {
    EngineRig rig;
    const std::string tree = rig.scratch / ".arborin-new-backup";
    make_tree(tree, {"a.txt"});
    const std::string user_file = rig.data + "/.arborin-new-notes";
    write_file(user_file, "mine");
    Engine& engine = rig.start();
    engine.Dir1.set_path(tree);
    const std::string archive = engine.state.archive_name;
    ASSERT_EQ(fs::path(archive).filename(),
              ".arborin-new-backup." + std::to_string(std::count(tree.begin(), tree.end(), '/')));
    rig.surface.answers = {Answer::Ok};
    engine.Command1_Click();
    ASSERT_EQ(read_file(archive), crlf_lines({"", tree, "a.txt"}));

    engine.Command4_Click(); // the next command cleans up
    EXPECT_EQ(rig.surface.light, Light::Green) << rig.surface.report;
    EXPECT_EQ(read_file(archive), crlf_lines({"", tree, "a.txt"}));
    EXPECT_EQ(read_file(user_file), "mine");

    engine.Dir1.set_path(rig.data);
    rig.surface.answers = {Answer::Ok};
    engine.Command1_Click();
    const std::string stored = read_file(engine.state.archive_name);
    EXPECT_NE(stored.find("\r\n.arborin-new-notes\r\n"), std::string::npos) << stored;
    EXPECT_EQ(read_file(archive), crlf_lines({"", tree, "a.txt"}));
}

} // namespace
} // namespace arborin::testing
