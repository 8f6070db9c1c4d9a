// The Recycle Bin's rules, with a stand-in for the system's shell: what the question says, what
// goes, and what stays when the shell refuses, would delete for good, or did.
#include "platform/recycle_bin.h"
#include "support/forwarding_platform.h"
#include "support/tree_rig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace arborin::testing {
namespace {

using Outcome = RecycleShell::Result::Outcome;

// What the stand-in answers, and what it was asked.
struct ShellScript {
    std::optional<std::string> place = "the Recycle Bin of the scratch drive";
    std::string why_not;
    Outcome outcome = Outcome::Recycled;
    std::string bin; // where a recycled entry goes
    std::vector<std::string> asked;
};

class ScriptedShell final : public RecycleShell {
  public:
    explicit ScriptedShell(std::shared_ptr<ShellScript> script) : script_(std::move(script)) {}
    Bin find_bin(const std::string&) override { return {script_->place, script_->why_not}; }
    Result recycle(const std::string& path) override {
        script_->asked.push_back(path);
        if (script_->outcome == Outcome::Recycled) {
            fs::create_directories(native(script_->bin));
            fs::rename(native(path), native(script_->bin) / native(path).filename());
        } else if (script_->outcome == Outcome::Destroyed) {
            fs::remove_all(native(path));
        }
        return {script_->outcome, "scripted"};
    }

  private:
    std::shared_ptr<ShellScript> script_;
};

class WithScriptedBin final : public ForwardingPlatform {
  public:
    WithScriptedBin(const Platform& real, std::shared_ptr<ShellScript> script)
        : ForwardingPlatform(real), script_(std::move(script)) {}
    std::unique_ptr<TrashCan> open_trash(const std::string& directory) const override {
        return std::make_unique<RecycleBinTrash>(*this, directory,
                                                 std::make_unique<ScriptedShell>(script_));
    }

  private:
    std::shared_ptr<ShellScript> script_;
};

struct ScriptHolder {
    std::shared_ptr<ShellScript> script = std::make_shared<ShellScript>();
};

class RecycleCheck : public ScriptHolder, public TreeRig {
  protected:
    RecycleCheck()
        : TreeRig([script = script](const Platform& native) -> std::unique_ptr<Platform> {
              return std::make_unique<WithScriptedBin>(native, script);
          }) {
        script->bin = rig.scratch / "bin";
    }

    std::string prompt_detail() const {
        for (const auto& box : surface.boxes) {
            if (box.is_query && box.message.starts_with("O.K to delete")) {
                return box.detail;
            }
        }
        return {};
    }
    bool reported(std::string_view text) const {
        return surface.report.find(text) != std::string::npos;
    }
};

struct Case {
    const char* name;
    bool has_bin;
    Outcome outcome;
    const char* prompt_ends; // the question's last words
    bool stays;              // N is still in the tree afterwards
    bool in_bin;
    const char* report; // what the report says of N, after its path
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class RecycleOutcome : public RecycleCheck, public ::testing::WithParamInterface<Case> {};

// A redundant directory goes to the Recycle Bin only when the shell says it took it; an entry
// the shell would delete for good stays, as the question promised the Trash; one the shell
// deleted for good anyway is never told as recycled; and a drive without a Recycle Bin is
// named in the question before anything is deleted for good.
TEST_P(RecycleOutcome, TheReportAndTheTreeSayWhatTheShellDid) {
    const Case& c = GetParam();
    if (!c.has_bin) {
        script->place = std::nullopt;
        script->why_not = "the drive has no Recycle Bin";
    }
    script->outcome = c.outcome;
    make_tree(tree, {"a.txt"});
    store_directory(tree);
    make_tree(tree, {"N/f.txt", "N/S/g.txt"});
    check_tree({}, Answer::Ok);

    EXPECT_TRUE(prompt_detail().ends_with(c.prompt_ends)) << prompt_detail();
    EXPECT_EQ(fs::exists(native(at("N/S/g.txt"))), c.stays) << surface.report;
    EXPECT_EQ(fs::exists(native(script->bin) / "N" / "S" / "g.txt"), c.in_bin);
    EXPECT_EQ(script->asked,
              c.has_bin ? std::vector<std::string>{at("N")} : std::vector<std::string>{});
    EXPECT_TRUE(reported(at("N") + c.report)) << surface.report;
    EXPECT_EQ(reported("went to the Trash"), c.in_bin) << surface.report;
    EXPECT_TRUE(fs::exists(native(at("a.txt"))));
}

INSTANTIATE_TEST_SUITE_P(
    Shell, RecycleOutcome,
    ::testing::Values(
        Case{"Recycled", true, Outcome::Recycled, "\nThey go to the Trash.", false, true,
             " Deleted"},
        Case{"WouldDeleteForGood", true, Outcome::WouldDestroy, "\nThey go to the Trash.", true,
             false,
             " could not be deleted: it cannot go to the Trash (scripted) and was kept, as the "
             "question said it would go there"},
        Case{"Refused", true, Outcome::Failed, "\nThey go to the Trash.", true, false,
             " could not be deleted: scripted"},
        Case{"DeletedForGoodAnyway", true, Outcome::Destroyed, "\nThey go to the Trash.", false,
             false, " went for good, not to the Trash: scripted"},
        Case{"NoBinOnTheDrive", false, Outcome::Recycled,
             "\n2 of them cannot go to the Trash and will be deleted for good.\n(the drive has "
             "no Recycle Bin)",
             false, false, " Deleted"}),
    [](const auto& info) { return std::string(info.param.name); });

// The last line names the Recycle Bin the entries went to.
TEST_F(RecycleCheck, TheLastLineNamesTheRecycleBin) {
    make_tree(tree, {"a.txt"});
    store_directory(tree);
    make_tree(tree, {"N/", "M/"});
    check_tree({}, Answer::Ok);

    EXPECT_TRUE(reported("2 entries went to the Trash the Recycle Bin of the scratch drive : "))
        << surface.report;
}

// What the shell is given must still be what the check saw: a directory replaced, or a path
// that no longer leads through the open directory, is left to the shell never.
class RecycleMove : public RecycleCheck {
  protected:
    RecycleBinTrash trash_for(const std::string& dir) {
        return RecycleBinTrash(engine.platform(), dir, std::make_unique<ScriptedShell>(script));
    }
};

TEST_F(RecycleMove, AnEntryNoLongerTheOneCheckedNeverReachesTheShell) {
    make_tree(tree, {"N/f.txt", "O/f.txt"});
    const auto dir = engine.platform().open_directory(tree);
    const FileIdentity n = dir->open_subdirectory("N").handle->identity();
    const FileIdentity o = dir->open_subdirectory("O").handle->identity();
    RecycleBinTrash trash = trash_for(tree);
    struct Move {
        const char* name;
        std::string path;
        FileIdentity expected;
        const char* reason;
    };
    const std::string elsewhere = rig.scratch / "elsewhere";
    make_tree(elsewhere, {"N/f.txt"});
    for (const Move& m :
         {Move{"another directory", at("N"), o, "it was replaced just before it was moved"},
          Move{"a path through another directory", below(elsewhere, "N"), n,
               "the way to it changed just before it was moved"}}) {
        const auto moved = trash.move(*dir, "N", m.path, m.expected);
        EXPECT_EQ(moved.outcome, TrashCan::Moved::Outcome::Changed) << m.name;
        EXPECT_EQ(moved.reason, m.reason) << m.name;
    }
    EXPECT_TRUE(script->asked.empty());
    EXPECT_TRUE(fs::exists(native(at("N/f.txt"))));

    const auto moved = trash.move(*dir, "N", at("N"), n);
    EXPECT_EQ(moved.outcome, TrashCan::Moved::Outcome::Moved) << moved.reason;
    EXPECT_EQ(script->asked, std::vector<std::string>{at("N")});
}

} // namespace
} // namespace arborin::testing
