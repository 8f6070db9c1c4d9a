#include "platform/letter_case.h"
#include "support/engine_rig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#endif

namespace arborin::testing {
namespace {

using namespace std::string_literals;

// How the checked tree reaches the data directory top/mid/home.
enum class Reach {
    SameSpelling, // as the data directory's path spells it
    OtherCase,    // its last component in capitals
    LinkInPath,   // through via -> the scratch root
    BindMount,    // through bound, top mounted there a second time
};

struct PlacementCase {
    const char* what;
    Reach reach;
    const char* tree; // below the scratch root
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.what;
}

// Mounts a directory a second time, in a mount namespace of the test's own, so that nothing
// outlives the test process; skips the test where mounting is not allowed.
class SecondMount {
  public:
    bool mount(const std::string& from, const std::string& to) {
#ifdef _WIN32
        (void)from;
        (void)to;
        return false;
#else
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return false;
        }
        fs::create_directories(to);
        if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return false;
        }
        mounted_ = to;
        return true;
#endif
    }
    ~SecondMount() {
#ifndef _WIN32
        if (!mounted_.empty()) {
            ::umount2(mounted_.c_str(), MNT_DETACH);
        }
#endif
    }

  private:
    std::string mounted_;
};

class DataDirectoryPlacement : public ::testing::TestWithParam<PlacementCase> {
  protected:
    EngineRig rig{"top/mid/home", {}};
    Engine& engine = rig.start();
    MemorySurface& surface = rig.surface;
    SecondMount second_mount;

    // Makes the way the case reaches the data directory; false when this system cannot.
    bool reach(Reach how) {
        switch (how) {
        case Reach::SameSpelling:
            return true;
        case Reach::OtherCase:
            return rig.platform.path_style().names_ignore_case;
        case Reach::LinkInPath: {
            std::error_code error;
            fs::create_directory_symlink(native(rig.scratch.str()), native(rig.scratch / "via"),
                                         error);
            return !error;
        }
        case Reach::BindMount:
            return second_mount.mount(rig.scratch / "top", rig.scratch / "bound");
        }
        return false;
    }

    // The lists move to the directory, which counts as opening it only when they stand
    // elsewhere: they start on the data directory.
    void open(const std::string& dir) {
        engine.Dir1.set_path(rig.scratch.str());
        engine.Dir1.set_path(dir);
    }

    void store(const std::string& dir) {
        open(dir);
        surface.answers = {Answer::Ok};
        engine.Command1_Click();
        ASSERT_TRUE(engine.state.store_ok) << surface.report;
    }

    void check_answering_ok(const std::string& dir) {
        open(dir);
        surface.answers.clear();
        surface.default_answer = Answer::Ok;
        surface.boxes.clear();
        surface.report.clear();
        engine.Command4_Click();
    }

    std::vector<std::string> files_in_data() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(native(rig.data))) {
            names.push_back(utf8(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// However the tree reaches the data directory, a store and a check answered OK to every
// prompt find nothing to report, and every archive, the junk file and the user's own file in
// the data directory stay; no snapshot lists the program's own files.
TEST_P(DataDirectoryPlacement, NeverReportsOrDeletesTheProgramsOwnFiles) {
    const auto& c = GetParam();
    make_tree(rig.scratch / "top", {"t.txt", "mid/m.txt", "mid/home/notes.txt"});
    make_tree(rig.scratch / "other", {"o.txt"});
    if (!reach(c.reach)) {
        GTEST_SKIP() << "this system cannot reach a directory that way";
    }
    std::string tree = rig.scratch / c.tree;
    if (c.reach == Reach::OtherCase) {
        tree = rig.scratch / "top/mid/HOME";
    }
    store(tree);
    const std::string archive = utf8(native(engine.state.archive_name).filename());
    store(rig.scratch / "other");
    const std::string other_archive = utf8(native(engine.state.archive_name).filename());
    check_answering_ok(tree);
    check_answering_ok(tree); // a second check meets the first one's junk file

    EXPECT_EQ(surface.light, Light::Green) << surface.report;
    EXPECT_EQ(surface.report.find("redundant"), std::string::npos) << surface.report;
    EXPECT_EQ(surface.report.find("Missing"), std::string::npos) << surface.report;
    const std::vector<std::string> kept = files_in_data();
    for (const std::string& name : {archive, other_archive, std::string("junk.tmp"),
                                    std::string("notes.txt"), std::string("windows")}) {
        EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << name;
    }
    // Whole lines: a file line, or the ini store's path line.
    const std::string stored = read_file(native(rig.data) / native(archive));
    for (const std::string& own :
         {"\njunk.tmp\r"s, "\narborin.lock\r"s, "\n" + other_archive + "\r",
          kSeparator + "windows\r"s, "\n.arborin-"s}) {
        EXPECT_EQ(stored.find(own), std::string::npos) << own << " in\n" << stored;
    }
    // The user's own file is listed where the data directory is the tree, and left out with it
    // where it lies below.
    const bool tree_is_data_dir =
        c.reach == Reach::OtherCase || std::string_view(c.tree).ends_with("home");
    EXPECT_EQ(stored.find("\nnotes.txt\r") != std::string::npos, tree_is_data_dir) << stored;
}

INSTANTIATE_TEST_SUITE_P(
    Reaches, DataDirectoryPlacement,
    ::testing::Values(PlacementCase{"below the tree", Reach::SameSpelling, "top"},
                      PlacementCase{"the tree itself", Reach::SameSpelling, "top/mid/home"},
                      PlacementCase{"the tree itself in other letters", Reach::OtherCase, ""},
                      PlacementCase{"below the tree through a link", Reach::LinkInPath, "via/top"},
                      PlacementCase{"the tree through a link", Reach::LinkInPath,
                                    "via/top/mid/home"},
                      PlacementCase{"below the tree mounted again", Reach::BindMount, "bound"},
                      PlacementCase{"the tree mounted again", Reach::BindMount, "bound/mid/home"}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace
} // namespace arborin::testing
