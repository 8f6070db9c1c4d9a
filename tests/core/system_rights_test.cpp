// A user without the rights the system commands need is told how to get them, in the box and
// in the report, and only where those rights are what failed.
#include "core/system_rights.h"
#include "support/engine_rig.h"
#include "support/forwarding_platform.h"

#include <gtest/gtest.h>

namespace arborin::testing {
namespace {

#ifdef _WIN32
constexpr std::string_view kRunAs = "run Arborin as an administrator .";
#else
constexpr std::string_view kRunAs = "run Arborin as root .";
#endif

// An open directory whose subdirectory "private" may not be entered; the rest as it is.
class PrivateRefused final : public DirectoryHandle {
  public:
    explicit PrivateRefused(std::unique_ptr<DirectoryHandle> inner) : inner_(std::move(inner)) {}
    FileIdentity identity() const override { return inner_->identity(); }
    void list_into(EntrySink& sink) const override { inner_->list_into(sink); }
    FileIdentity entry_identity(std::string_view name) const override {
        return inner_->entry_identity(name);
    }
    Opened open_subdirectory(std::string_view name, MountPoints mount_points) const override {
        if (name == "private") {
            return {nullptr, std::make_error_code(std::errc::permission_denied)};
        }
        return inner_->open_subdirectory(name, mount_points);
    }
    std::error_code remove_file(std::string_view name) const override {
        return inner_->remove_file(name);
    }
    std::error_code remove_subdirectory(std::string_view name) const override {
        return inner_->remove_subdirectory(name);
    }

  private:
    std::unique_ptr<DirectoryHandle> inner_;
};

// The platform as a user without rights sees it: no directory named "private" may be entered,
// and no ini file named "locked.ini" copied. Root is refused nothing, so the refusals are
// played.
class WithoutRights final : public ForwardingPlatform {
  public:
    using ForwardingPlatform::ForwardingPlatform;
    std::unique_ptr<DirectoryHandle> open_directory(const std::string& path) const override {
        return std::make_unique<PrivateRefused>(ForwardingPlatform::open_directory(path));
    }
    CopyResult copy_file(const std::string& from, const std::string& to) const override {
        if (from.ends_with("locked.ini")) {
            return {CopyResult::Refusal::None, std::make_error_code(std::errc::permission_denied)};
        }
        return ForwardingPlatform::copy_file(from, to);
    }
};

struct RightsRig : EngineRig {
    RightsRig()
        : EngineRig(
              [](const Platform& native) { return std::make_unique<WithoutRights>(native); }) {
        write_file(below(sys, "a.ini"), "a");
        write_file(below(sys, "private/key"), "secret");
        start();
    }
};

// Store system cannot walk the system directory: the box and the report say to run it with
// the rights it needs; a tree of the user's own that fails alike gets no such advice.
TEST(SystemRights, AWalkOfTheSystemDirectoryRefusedEntryTellsWhoMayRunIt) {
    RightsRig rig;
    rig.surface.answers = {Answer::Ok, Answer::Ok};
    rig.engine->Command2_Click();
    ASSERT_FALSE(rig.surface.boxes.empty());
    const auto& refused = rig.surface.boxes.back();
    EXPECT_EQ(refused.message, kWalkFailedText);
    EXPECT_TRUE(refused.detail.ends_with(kRunAs)) << refused.detail;
    EXPECT_NE(rig.surface.report.find(std::string(kRunAs) + "\r\n"), std::string::npos)
        << rig.surface.report;

    const std::string own = rig.scratch / "own";
    write_file(below(own, "private/notes.txt"), "x");
    rig.engine->Dir1.set_path(own);
    rig.surface.answers = {Answer::Ok};
    rig.engine->Command1_Click();
    EXPECT_EQ(rig.surface.boxes.back().message, kWalkFailedText);
    EXPECT_EQ(rig.surface.boxes.back().detail.find("run Arborin as"), std::string::npos);
}

// An ini file the system will not let Store system copy: the problems end with the same
// advice, once.
TEST(SystemRights, AnIniFileRefusedForWantOfRightsEndsTheProblemsWithTheAdvice) {
    RightsRig rig;
    fs::remove_all(below(rig.sys, "private"));
    write_file(below(rig.sys, "locked.ini"), "l");
    rig.surface.answers = {Answer::Ok, Answer::Cancel};
    rig.engine->Command2_Click();
    const auto box =
        std::find_if(rig.surface.boxes.begin(), rig.surface.boxes.end(), [](const auto& seen) {
            return seen.message == "Some ini files could not be copied .";
        });
    ASSERT_NE(box, rig.surface.boxes.end());
    EXPECT_TRUE(box->detail.ends_with(kRunAs)) << box->detail;
    EXPECT_EQ(box->detail.find("run Arborin as"), box->detail.rfind("run Arborin as"));
    EXPECT_EQ(read_file(below(rig.engine->state.ini_store, "a.ini")), "a");
}

} // namespace
} // namespace arborin::testing
