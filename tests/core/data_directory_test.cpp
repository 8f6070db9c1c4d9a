#include "support/tree_rig.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace arborin::testing {
namespace {

std::vector<std::string> box_messages(const MemorySurface& surface) {
    std::vector<std::string> messages;
    for (const auto& box : surface.boxes) {
        messages.push_back((box.is_query ? "Query: " : "Error: ") + box.message);
    }
    return messages;
}

// Another process that holds the data directory's lock until it is let go.
class OtherProcess {
  public:
    explicit OtherProcess(const std::string& data) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            throw std::runtime_error("cannot make pipes");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const std::string lock = data + "/" + std::string(kLockFileName);
            const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT, 0666);
            const char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &byte, 1);
            char ignored = 0;
            (void)::read(release[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char byte = 0;
        locked_ = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
        release_ = release[1];
    }
    ~OtherProcess() {
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

class DataDirectory : public TreeRig {
  protected:
    void store() { store_directory(tree); }
    void check() { check_tree({}, Answer::Ok); }
};

// While another Arborin works with the data directory, every command that reads or writes
// in it stops with an Error box before it asks or touches anything.
TEST_F(DataDirectory, ASecondProcessGetsAnErrorBoxAndTouchesNothing) {
    make_tree(tree, {"a.txt"});
    store();
    const std::string archive = engine.state.archive_name;
    const std::string stored = read_file(archive);
    make_tree(tree, {"N/new.txt"});

    OtherProcess other(rig.data);
    ASSERT_TRUE(other.locked());
    const std::string busy = "Error: Another Arborin is working with the data directory " +
                             rig.data + " : try again when it has finished .";
    using Command = bool (Engine::*)();
    for (const Command command : {&Engine::Command1_Click, &Engine::Command4_Click,
                                  &Engine::Command2_Click, &Engine::Command3_Click}) {
        surface.boxes.clear();
        engine.Dir1.set_path(tree);
        (engine.*command)();
        EXPECT_EQ(box_messages(surface), std::vector<std::string>{busy});
    }
    EXPECT_EQ(read_file(archive), stored);
    EXPECT_TRUE(fs::exists(tree + "/N/new.txt"));
    EXPECT_FALSE(engine.state.busy);
}

// A FIFO in the place of the junk file or an archive is never opened for reading or
// writing (which would wait for ever): the command ends with an Error box.
TEST_F(DataDirectory, AFifoInPlaceOfASnapshotFileGivesAnErrorBox) {
    make_tree(tree, {"a.txt"});
    store();
    ASSERT_EQ(::mkfifo(engine.state.junk_file.c_str(), 0600), 0);
    check();
    ASSERT_FALSE(surface.boxes.empty());
    EXPECT_EQ(surface.boxes.back().message, kWalkFailedText);
    EXPECT_NE(surface.boxes.back().detail.find("is not a regular file"), std::string::npos);

    const std::string other = rig.scratch / "U";
    make_tree(other, {"b.txt"});
    engine.Dir1.set_path(other);
    ASSERT_EQ(::mkfifo(engine.state.archive_name.c_str(), 0600), 0);
    surface.answers = {Answer::Ok};
    surface.boxes.clear();
    engine.Command1_Click();
    EXPECT_EQ(box_messages(surface),
              (std::vector<std::string>{"Query: O.K to CREATE archive",
                                        "Error: " + std::string(kWalkFailedText)}));
    EXPECT_FALSE(engine.state.store_ok);
}

// Started one level above the tree it checks, the data directory lies inside the tree: it is
// left out whole, so archives stored later are never reported or offered for deletion.
TEST_F(DataDirectory, InsideTheCheckedTreeKeepsEveryArchive) {
    tree = rig.scratch.str();
    make_tree(tree, {"a.txt", "S/b.txt"});
    store();
    const std::string archive = engine.state.archive_name;
    ASSERT_EQ(read_file(archive).find(rig.data), std::string::npos);

    const std::string other = rig.scratch / "S";
    engine.Dir1.set_path(other);
    surface.answers = {Answer::Ok};
    engine.Command1_Click();
    const std::string other_archive = engine.state.archive_name;

    check();
    EXPECT_EQ(surface.light, Light::Green) << surface.report;
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_TRUE(fs::exists(other_archive));
    EXPECT_TRUE(fs::exists(engine.state.junk_file));
    EXPECT_EQ(surface.report.find("redundant"), std::string::npos) << surface.report;
}

// Checked as a tree of its own, the data directory lists only the user's entries: its
// archives, scratch files and ini store are the program's.
TEST_F(DataDirectory, CheckedItselfListsOnlyTheUsersEntries) {
    tree = rig.data;
    make_tree(tree, {"notes.txt"});
    engine.Dir1.set_path(rig.scratch.str()); // the lists start on the data directory
    store();
    check();
    EXPECT_EQ(surface.light, Light::Green) << surface.report;
    EXPECT_EQ(read_file(engine.state.junk_file), crlf_lines({"", rig.data, "notes.txt"}));
}

// A data directory that cannot hold the lock file is named with the cause.
TEST_F(DataDirectory, ThatCannotBeUsedIsNamedWithTheCause) {
    make_tree(tree, {"a.txt"});
    engine.Dir1.set_path(tree);
    fs::remove_all(rig.data);
    surface.answers = {Answer::Ok};
    engine.Command1_Click();
    ASSERT_EQ(surface.boxes.size(), 1u);
    EXPECT_TRUE(surface.boxes[0].message.starts_with("The data directory " + rig.data +
                                                     " cannot be used : "))
        << surface.boxes[0].message;
    EXPECT_NE(surface.boxes[0].message.find("No such file or directory"), std::string::npos);
}

} // namespace
} // namespace arborin::testing
