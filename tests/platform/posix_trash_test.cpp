// Checks whose redundant entries go to the desktop's trash: where each one lands, that its
// record brings it back, and where no trash may take it.
#include "platform/trash.h"
#include "support/small_disk.h"
#include "support/tree_rig.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace arborin::testing {
namespace {

const std::string kUid = std::to_string(::getuid());

// How a case prepares the top directory (the scratch root) before the check.
using Setup = std::function<void(const std::string& top)>;

struct Placement {
    const char* name;
    // The tree lies on the home trash's file system; else on one whose top is the scratch root.
    bool home_file_system;
    Setup setup;
    // The trash below the scratch root, or "" when the entries are deleted for good.
    std::string trash;
    bool needs_root = false; // to give a directory away
};

void PrintTo(const Placement& c, std::ostream* out) {
    *out << c.name;
}

// The platform of a rig whose home trash lies in the scratch root and whose tree's file
// system, where asked, has its top at the scratch root (the working directory's parent).
EngineRig::Wrap platform_for(bool home_file_system) {
    return [home_file_system](const Platform& native) -> std::unique_ptr<Platform> {
        const std::string scratch = fs::path(native.current_directory()).parent_path().string();
        PlatformLocations locations;
        locations.working_directory = native.current_directory();
        locations.windows_directory = scratch + "/sys";
        locations.fixed_data_directory = scratch + "/fixed";
        locations.data_home = scratch + "/xdg";
        if (!home_file_system) {
            const std::string tree = scratch + "/tree";
            locations.mount_point_of = [tree, scratch](const std::string& dir) {
                return dir.starts_with(tree) ? scratch : std::string("/");
            };
        }
        return std::make_unique<NativePlatform>(locations);
    };
}

class TrashRig : public TreeRig {
  protected:
    explicit TrashRig(bool home_file_system) : TreeRig(platform_for(home_file_system)) {}

    std::string scratch_root() const { return rig.scratch.str(); }

    // Stores the tree, then adds the entries, each file holding its own path.
    void store_then_add(std::initializer_list<std::string_view> stored,
                        std::initializer_list<std::string_view> added) {
        make_tree(tree, stored);
        store_directory(tree);
        ASSERT_TRUE(engine.state.store_ok);
        for (const std::string_view entry : added) {
            if (entry.ends_with('/')) {
                fs::create_directories(at(entry));
            } else {
                write_file(at(entry), at(entry));
            }
        }
    }

    void check_with_ok() { check_tree({}, Answer::Ok); }

    std::string prompt_detail() const {
        for (const auto& box : surface.boxes) {
            if (box.is_query && box.message.starts_with("O.K to delete")) {
                return box.detail;
            }
        }
        return {};
    }
};

// Moves an entry back by its record, as a file manager restores it, and returns where.
std::string restore(const std::string& trash, const std::string& name, const std::string& top) {
    const std::string record = read_file(trash + "/info/" + name + ".trashinfo");
    std::smatch found;
    const std::regex form("\\[Trash Info\\]\nPath=(.*)\nDeletionDate="
                          "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    if (!std::regex_match(record, found, form)) {
        ADD_FAILURE() << "record of " << name << ": " << record;
        return {};
    }
    const auto path = percent_decoded(found[1].str());
    if (!path) {
        ADD_FAILURE() << "Path= of " << name << " is not percent-encoded: " << found[1];
        return {};
    }
    const std::string original = path->starts_with('/') ? *path : top + "/" + *path;
    fs::rename(trash + "/files/" + name, original);
    fs::remove(trash + "/info/" + name + ".trashinfo");
    return original;
}

class TrashPlacement : public TrashRig, public ::testing::WithParamInterface<Placement> {
  protected:
    TrashPlacement() : TrashRig(GetParam().home_file_system) {}
};

// A redundant directory goes whole, with its redundant subdirectory, to the trash of its file
// system; moved back by its record, it holds the bytes it held. Where no trash may take it,
// the prompt said so and it is deleted for good.
TEST_P(TrashPlacement, EachEntryLandsWhereItsFileSystemsTrashIsAndComesBack) {
    const Placement& c = GetParam();
    if (c.needs_root && ::getuid() != 0) {
        GTEST_SKIP() << "giving a directory to another user needs root rights";
    }
    const std::string top = scratch_root();
    c.setup(top);
    store_then_add({"a.txt"}, {"N e%w/SUB/f.txt", "N e%w/g.txt"});
    check_with_ok();

    EXPECT_FALSE(fs::exists(at("N e%w"))) << surface.report;
    EXPECT_NE(surface.report.find(at("N e%w/SUB/f.txt") + " Deleted\r\n" + at("N e%w/SUB") +
                                  " Deleted\r\n" + at("N e%w/g.txt") + " Deleted\r\n" +
                                  at("N e%w") + " Deleted\r\n"),
              std::string::npos)
        << surface.report;
    EXPECT_EQ(surface.light, Light::Yellow);
    if (c.trash.empty()) {
        EXPECT_NE(prompt_detail().find(
                      "\n2 of them cannot go to the Trash and will be deleted for good.\n"),
                  std::string::npos)
            << prompt_detail();
        EXPECT_EQ(surface.report.find("went to the Trash"), std::string::npos) << surface.report;
        return;
    }
    const std::string trash = top + "/" + c.trash;
    EXPECT_TRUE(prompt_detail().ends_with("\nThey go to the Trash.")) << prompt_detail();
    EXPECT_NE(surface.report.find("\r\n1 entry went to the Trash " + trash +
                                  " : the file manager's Trash restores it to where it was .\r\n"),
              std::string::npos)
        << surface.report;
    EXPECT_TRUE(fs::is_directory(trash + "/files/N e%w/SUB"));
    EXPECT_EQ(restore(trash, "N e%w", top), at("N e%w"));
    EXPECT_EQ(read_file(at("N e%w/SUB/f.txt")), at("N e%w/SUB/f.txt"));
}

void make_shared_trash(const std::string& top, mode_t mode) {
    fs::create_directory(top + "/.Trash");
    ::chmod((top + "/.Trash").c_str(), mode);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, TrashPlacement,
    ::testing::Values(
        Placement{"HomeTrash", true, [](const std::string&) {}, "xdg/Trash"},
        Placement{"SharedTopTrash", false,
                  [](const std::string& top) { make_shared_trash(top, 01777); }, ".Trash/" + kUid},
        Placement{"OwnTopTrashCreated", false, [](const std::string&) {}, ".Trash-" + kUid},
        Placement{"SharedTrashNotStickyPassedOver", false,
                  [](const std::string& top) { make_shared_trash(top, 0777); }, ".Trash-" + kUid},
        Placement{"TopTrashALink", false,
                  [](const std::string& top) {
                      fs::create_directory(top + "/elsewhere");
                      fs::create_directory_symlink(top + "/elsewhere", top + "/.Trash-" + kUid);
                  },
                  ""},
        Placement{"TopTrashNotYours", false,
                  [](const std::string& top) {
                      const std::string own = top + "/.Trash-" + kUid;
                      fs::create_directory(own);
                      EXPECT_EQ(::chown(own.c_str(), ::getuid() + 1, ::getgid()), 0);
                  },
                  "", true},
        Placement{"HomeTrashALink", true,
                  [](const std::string& top) {
                      fs::create_directories(top + "/elsewhere");
                      fs::create_directories(top + "/xdg");
                      fs::create_directory_symlink(top + "/elsewhere", top + "/xdg/Trash");
                  },
                  ""},
        Placement{"HomeTrashAFile", true,
                  [](const std::string& top) { write_file(top + "/xdg/Trash", "not a trash"); },
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

class HomeTrash : public TrashRig {
  protected:
    HomeTrash() : TrashRig(true) {}
    std::string trash() const { return scratch_root() + "/xdg/Trash"; }
};

// A name taken in the trash, by a record left without its entry (a move that never came) or
// an entry without a record, is never reused: the entry takes the next free name and what
// was there stays.
TEST_F(HomeTrash, ANameTakenInTheTrashGivesTheNextOne) {
    fs::create_directories(trash() + "/info");
    fs::create_directories(trash() + "/files");
    write_file(trash() + "/info/x.txt.trashinfo", "orphaned");
    write_file(trash() + "/files/x.txt.2", "stray");
    store_then_add({"a.txt"}, {"x.txt"});
    check_with_ok();

    EXPECT_FALSE(fs::exists(at("x.txt"))) << surface.report;
    EXPECT_EQ(read_file(trash() + "/info/x.txt.trashinfo"), "orphaned");
    EXPECT_EQ(read_file(trash() + "/files/x.txt.2"), "stray");
    EXPECT_FALSE(fs::exists(trash() + "/info/x.txt.2.trashinfo"));
    EXPECT_EQ(restore(trash(), "x.txt.3", ""), at("x.txt"));
    EXPECT_EQ(read_file(at("x.txt")), at("x.txt"));
    EXPECT_EQ(surface.light, Light::Green);
}

// A directory that goes whole reports the files and subdirectories the check's walk saw, in
// the report's order, without reading them again; a file added since goes with it unreported
// and can be brought back with it.
TEST_F(HomeTrash, ADirectoryThatGoesWholeReportsWhatTheWalkSaw) {
    store_then_add({"a.txt"}, {"N/f.txt", "N/S/g.txt", "N/S/h.txt"});
    surface.before_answer = [&](std::string_view) { write_file(at("N/S/late.txt"), "late"); };
    check_with_ok();

    EXPECT_FALSE(fs::exists(at("N")));
    std::string lines;
    for (const char* entry : {"N/S/g.txt", "N/S/h.txt", "N/S", "N/f.txt", "N"}) {
        lines.append(at(entry)).append(" Deleted").append(kNl);
    }
    EXPECT_NE(surface.report.find(lines), std::string::npos) << surface.report;
    EXPECT_EQ(surface.report.find("late.txt"), std::string::npos) << surface.report;
    EXPECT_EQ(read_file(trash() + "/files/N/S/late.txt"), "late");
}

// A link goes as the link itself; what it points to stays where it is.
TEST_F(HomeTrash, ALinkGoesAsALink) {
    const std::string target = scratch_root() + "/target";
    make_tree(target, {"keep.txt"});
    store_then_add({"a.txt"}, {});
    fs::create_directory_symlink(target, at("link"));
    check_with_ok();

    EXPECT_FALSE(fs::exists(fs::symlink_status(at("link")))) << surface.report;
    EXPECT_TRUE(fs::is_symlink(trash() + "/files/link"));
    EXPECT_TRUE(fs::exists(target + "/keep.txt"));
}

// Asked to delete for good, nothing goes to the trash and the prompt says so.
TEST_F(HomeTrash, DeletingForGoodLeavesTheTrashAlone) {
    engine.set_deletion(Deletion::ForGood);
    store_then_add({"a.txt"}, {"N/f.txt", "x/"});
    check_with_ok();

    EXPECT_FALSE(fs::exists(at("N")));
    EXPECT_FALSE(fs::exists(trash()));
    EXPECT_TRUE(prompt_detail().ends_with("\nThey will be deleted for good.")) << prompt_detail();
    EXPECT_EQ(surface.report.find("went to the Trash"), std::string::npos);
}

// A full disk keeps the entry's record from being written: the entry stays in the tree, the
// report says why, and no record is left behind.
TEST_F(HomeTrash, AFullDiskKeepsTheEntryInTheTreeAndTellsWhy) {
    fs::create_directories(tree);
    SmallDisk disk(tree);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small disk needs root rights";
    }
    make_tree(tree, {"a.txt"});
    store_directory(tree);
    write_file(at("new.txt"), "keep me");
    // Filled to the last byte: the record of the first entry to go cannot be written.
    std::FILE* filler = std::fopen(at("filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(512, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    check_tree({Answer::Ok}, Answer::Cancel);

    EXPECT_EQ(read_file(at("new.txt")), "keep me");
    EXPECT_NE(surface.report.find(at("new.txt") +
                                  " could not be deleted: its record cannot be "
                                  "written in " +
                                  tree + "/.Trash-" + kUid + "/info: " + std::strerror(ENOSPC)),
              std::string::npos)
        << surface.report;
    EXPECT_TRUE(fs::is_empty(tree + "/.Trash-" + kUid + "/info"));
    EXPECT_NE(surface.light, Light::Green);
}

} // namespace
} // namespace arborin::testing
