#include "compare/redundant_deleter.h"
#include "support/case_blind_platform.h"
#include "support/tree_rig.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace arborin::testing {
namespace {

std::size_t count_files(const std::string& root) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
}

using Entries = std::vector<std::string>;

void make_entries(const fs::path& root, const Entries& entries) {
    fs::create_directories(root);
    for (const auto& entry : entries) {
        write_file(root / entry, "x");
    }
}

// A tree stored, then grown, then checked with OK to every deletion, while something
// changes the tree at the prompt. "outside" holds what must never be deleted.
class DeletionSafety : public TreeRig {
  protected:
    std::string outside = rig.scratch / "outside";

    void store(const Entries& entries) {
        make_entries(tree, entries);
        store_directory(tree);
        ASSERT_TRUE(engine.state.store_ok);
    }

    // Deleted for good, or moved to the trash through the same checks.
    void check_with_ok(Deletion how) {
        engine.set_deletion(how);
        check_tree({}, Answer::Ok);
    }

    bool reported(std::string_view text) const {
        return surface.report.find(text) != std::string::npos;
    }

    // Puts a link to "outside" where a directory was.
    void replace_by_link(const std::string& dir) {
        fs::rename(dir, dir + ".moved");
        fs::create_directory_symlink(outside, dir);
    }
};

struct LinkCase {
    const char* name;
    Entries stored;
    Entries added;
    Entries outside;
    const char* replaced; // below the tree; "" is the checked directory itself
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

std::string deletion_name(Deletion how) {
    return how == Deletion::ToTrash ? "ToTrash" : "ForGood";
}

class LinkAtThePrompt : public DeletionSafety,
                        public ::testing::WithParamInterface<std::tuple<LinkCase, Deletion>> {};

// Whatever directory on the way is replaced by a link while the prompt waits, nothing
// outside the tree is deleted or moved and the check does not end green.
TEST_P(LinkAtThePrompt, DeletesNothingOutside) {
    const auto& [c, how] = GetParam();
    make_entries(outside, c.outside);
    const std::size_t outside_files = count_files(outside);
    store(c.stored);
    make_entries(tree, c.added);
    const std::string replaced = *c.replaced == '\0' ? tree : at(c.replaced);
    surface.before_answer = [&](std::string_view) { replace_by_link(replaced); };
    check_with_ok(how);

    EXPECT_EQ(count_files(outside), outside_files) << surface.report;
    EXPECT_TRUE(reported(" was not deleted: " + replaced + " is a symbolic link"))
        << surface.report;
    EXPECT_NE(surface.light, Light::Green);
}

INSTANTIATE_TEST_SUITE_P(
    Places, LinkAtThePrompt,
    ::testing::Combine(
        ::testing::Values(
            LinkCase{"RedundantDirectory",
                     {"a.txt"},
                     {"N/SUB/f.txt", "N/g.txt"},
                     {"SUB/f.txt", "g.txt"},
                     "N"},
            LinkCase{"ItsParent", {"P/a.txt"}, {"P/N/f.txt"}, {"N/f.txt", "a.txt"}, "P"},
            LinkCase{"CheckedDirectory", {"a.txt"}, {"N/f.txt"}, {"N/f.txt", "a.txt"}, ""},
            LinkCase{"FilesDirectory", {"S/a.txt"}, {"S/new.txt"}, {"new.txt", "a.txt"}, "S"}),
        ::testing::Values(Deletion::ToTrash, Deletion::ForGood)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               deletion_name(std::get<1>(info.param));
    });

// The same races, whether the entries go to the trash or are deleted for good.
class RaceAtTheDeletion : public DeletionSafety, public ::testing::WithParamInterface<Deletion> {};

// A real directory moved into the place of one the walk saw is not the same directory.
TEST_P(RaceAtTheDeletion, ADirectoryMovedInIsNotTheOneTheCheckSaw) {
    make_tree(outside, {"f.txt"});
    store({"a.txt"});
    make_tree(tree, {"N/f.txt"});
    surface.before_answer = [&](std::string_view) {
        fs::rename(at("N"), rig.scratch / "N.moved");
        fs::rename(outside, at("N"));
    };
    check_with_ok(GetParam());

    EXPECT_TRUE(fs::exists(at("N/f.txt")));
    EXPECT_TRUE(reported(at("N") + " was not deleted: " + at("N") +
                         " is no longer the directory that was checked"))
        << surface.report;
    EXPECT_EQ(surface.light, Light::Yellow);
}

// A directory and a link to the outside swap places again and again while the deletion
// runs: whichever is there when the deletion looks, nothing outside goes.
TEST_P(RaceAtTheDeletion, ALinkSwappedInDuringTheDeletionLeadsNowhere) {
    constexpr int kRounds = 4;
    constexpr int kDirs = 60;
    for (int round = 0; round < kRounds; ++round) {
        fs::remove_all(tree);
        fs::remove_all(outside);
        std::vector<std::string> added;
        for (int d = 0; d < kDirs; ++d) {
            for (int f = 0; f < 5; ++f) {
                added.push_back("N/d" + std::to_string(d) + "/f" + std::to_string(f));
            }
        }
        fs::create_directories(outside);
        for (const auto& entry : added) {
            write_file(fs::path(outside) / entry.substr(2));
        }
        const std::size_t outside_files = count_files(outside);
        store({"a.txt"});
        for (const auto& entry : added) {
            write_file(fs::path(tree) / entry);
        }
        fs::create_directory_symlink(outside, at("L"));

        std::atomic<bool> done{false};
        std::atomic<long> swaps{0};
        std::thread swapper;
        surface.before_answer = [&](std::string_view) {
            swapper = std::thread([&] {
                while (!done) {
                    if (::renameat2(AT_FDCWD, at("N").c_str(), AT_FDCWD, at("L").c_str(),
                                    RENAME_EXCHANGE) == 0) {
                        ++swaps;
                    }
                }
            });
            // The answer comes only once the swapping runs, however busy the machine is.
            while (swaps == 0) {
                std::this_thread::yield();
            }
        };
        check_with_ok(GetParam());
        done = true;
        if (swapper.joinable()) {
            swapper.join();
        }
        EXPECT_GT(swaps.load(), 0);
        EXPECT_EQ(count_files(outside), outside_files) << "round " << round;
        RecordProperty("swaps_round_" + std::to_string(round), std::to_string(swaps.load()));
    }
}

// A directory mounted inside the tree is another part of a file system: it is not entered.
TEST_P(RaceAtTheDeletion, AMountPointInsideTheTreeIsNotCrossed) {
    make_tree(outside, {"f.txt"});
    store({"a.txt"});
    make_tree(tree, {"N/M/"});
    if (::mount(outside.c_str(), at("N/M").c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "bind mounts need root rights: " << std::strerror(errno);
    }
    check_with_ok(GetParam());
    ::umount2(at("N/M").c_str(), MNT_DETACH);

    EXPECT_TRUE(fs::exists(outside + "/f.txt"));
    // Deleting for good passes over the mount point; moving keeps its directory whole in place.
    EXPECT_TRUE(reported(" was not deleted: " + at("N/M") + " is a mount point")) << surface.report;
    EXPECT_TRUE(fs::exists(at("N/M")));
}

INSTANTIATE_TEST_SUITE_P(Both, RaceAtTheDeletion,
                         ::testing::Values(Deletion::ToTrash, Deletion::ForGood),
                         [](const auto& info) { return deletion_name(info.param); });

// Where names ignore case a path may spell the checked directory in other capitals: it is
// still inside the tree, and the way down follows the spelling the walk saw. A path beside
// the tree or leading out of it is refused whatever its case.
TEST(CaseBlindDeletion, FindsTheCheckedDirectoryInAnotherCaseAndNothingBesideIt) {
    TempDir scratch;
    const std::string tree = scratch / "tree";
    make_tree(tree, {"new/a.txt", "old.txt"});
    make_tree(scratch / "treex", {"new/b.txt"});
    const NativePlatform native;
    const CaseBlindPlatform blind(native);
    SeenDirectories seen;
    for (const std::string& dir : {tree, tree + "/new"}) {
        seen.record(dir, native.open_directory(dir)->identity());
    }
    std::vector<std::string> lines;
    RedundantDeleter deleter(
        blind, tree, seen,
        {[&lines](std::string_view line) { lines.emplace_back(line); }, [](const ListingPtr&) {}});
    const std::string up = scratch / "TREE";

    deleter.delete_file(up + "/old.txt");
    deleter.delete_directory(up + "/new");
    deleter.delete_directory(scratch / "TREEX/new");
    deleter.delete_file(up + "/../treex/new/b.txt");

    EXPECT_EQ(lines, (std::vector<std::string>{
                         up + "/old.txt Deleted", up + "/new/a.txt Deleted", up + "/new Deleted",
                         scratch / "TREEX/new was not deleted: it is not inside " + tree,
                         up + "/../treex/new/b.txt was not deleted: it is not inside " + tree}));
    EXPECT_FALSE(fs::exists(tree + "/old.txt"));
    EXPECT_FALSE(fs::exists(tree + "/new"));
    EXPECT_TRUE(fs::exists(scratch / "treex/new/b.txt"));
}

} // namespace
} // namespace arborin::testing
