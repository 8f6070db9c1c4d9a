#include "shell/command_table.h"
#include "support/engine_rig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>

namespace arborin {
namespace {

using testing::below;
using testing::EngineRig;
namespace fs = std::filesystem;

constexpr std::array<CommandId, 4> kClicks{CommandId::StoreTree, CommandId::ScanTree,
                                           CommandId::StoreSystem, CommandId::ScanSystem};

// An engine in one of the states a user can leave the window in.
struct Scene {
    EngineRig rig;
    std::optional<NativePlatform> platform; // when started elsewhere than the rig's home
    std::unique_ptr<Engine> own_engine;
    Engine* engine = nullptr;

    void start() { engine = &rig.start(); }
    // Started with the given directories as the working and the system directory.
    void start_in(const std::string& working, const std::string& system) {
        PlatformLocations locations = rig.make_locations();
        locations.working_directory = working;
        locations.windows_directory = system;
        platform.emplace(locations);
        own_engine = std::make_unique<Engine>(*platform, rig.surface);
        own_engine->Load("help");
        engine = own_engine.get();
    }
    void store_archive_of(const std::string& directory) {
        engine->open_directory(directory);
        rig.surface.answers = {Answer::Ok};
        ASSERT_TRUE(engine->Command1_Click());
        ASSERT_TRUE(engine->state.store_ok);
    }
};

struct State {
    const char* name;
    void (*make)(Scene&);
};

const std::array<State, 6> kStates{{
    {"NothingOpened", [](Scene& s) { s.start(); }},
    {"OpenedWithoutArchive",
     [](Scene& s) {
         s.start();
         fs::create_directories(below(s.rig.data, "tree/sub"));
         s.engine->open_directory(below(s.rig.data, "tree"));
     }},
    {"OpenedWithArchive",
     [](Scene& s) {
         s.start();
         fs::create_directories(below(s.rig.data, "tree/sub"));
         s.store_archive_of(below(s.rig.data, "tree"));
     }},
    {"SubdirectoryHighlighted",
     [](Scene& s) {
         s.start();
         fs::create_directories(below(s.rig.data, "tree/sub"));
         s.store_archive_of(below(s.rig.data, "tree"));
         s.engine->Dir1.set_list_index(0);
     }},
    // The system directory's archive exists, but a window started there binds no archive
    // until the user opens the directory from another one.
    {"StartedInTheSystemDirectoryWithItsArchive",
     [](Scene& s) {
         s.start_in(s.rig.sys, s.rig.sys);
         fs::create_directories(below(s.rig.sys, "sub"));
         s.store_archive_of(s.rig.scratch.str());
         s.store_archive_of(s.rig.sys);
         s.start_in(s.rig.sys, s.rig.sys);
     }},
    {"SystemDirectoryUnknown",
     [](Scene& s) { s.start_in(s.rig.data, s.rig.scratch / "no-such-dir"); }},
}};

bool asked_about_an_archive(const MemorySurface& surface, std::size_t from) {
    for (std::size_t i = from; i < surface.boxes.size(); ++i) {
        const std::string& message = surface.boxes[i].message;
        if (message == "O.K to CREATE archive" || message == "O.K to REPLACE archive") {
            return true;
        }
    }
    return false;
}

class PreviewAndClick : public ::testing::TestWithParam<std::tuple<State, CommandId>> {};

// What a command's preview (and so its tooltip) says a click does is what the click does:
// whether it runs at all, and whether it walks the tree (a store asks about the archive; a
// check writes the junk file). Every question is answered Cancel.
TEST_P(PreviewAndClick, Agree) {
    const auto& [state, id] = GetParam();
    Scene scene;
    state.make(scene);
    ASSERT_NE(scene.engine, nullptr);
    Engine& engine = *scene.engine;
    const CommandPreview preview = engine.preview(id);
    fs::remove(engine.state.junk_file);
    MemorySurface& surface = scene.rig.surface;
    surface.answers.clear();
    surface.default_answer = Answer::Cancel;
    const std::size_t boxes_before = surface.boxes.size();

    const bool ran = (engine.*shell::command(id).handler)();

    EXPECT_EQ(preview.runs, ran);
    const bool checks = id == CommandId::ScanTree || id == CommandId::ScanSystem;
    const bool walked =
        checks ? fs::exists(engine.state.junk_file) : asked_about_an_archive(surface, boxes_before);
    EXPECT_EQ(preview.walks, walked);
    // The tooltip promises a store or a check exactly when the preview walks.
    const std::string tip = shell::tooltip(id, preview, view::NameSyntax::Posix);
    const bool promises = tip.starts_with("Stores the tree") || tip.starts_with("Checks ") ||
                          tip.find(", then stores the tree") != std::string::npos ||
                          tip.find(", then checks ") != std::string::npos;
    EXPECT_EQ(promises, preview.walks) << tip;
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<State, CommandId>>& info) {
    const auto& [state, id] = info.param;
    return std::string(state.name) + "_" + std::string(shell::command(id).control);
}

INSTANTIATE_TEST_SUITE_P(Commands, PreviewAndClick,
                         ::testing::Combine(::testing::ValuesIn(kStates),
                                            ::testing::ValuesIn(kClicks)),
                         case_name);

// Every button shows its caption unchanged, with one letter for Alt that no other button
// takes.
TEST(CommandTable, EveryLabelShowsItsCaptionWithAnAccessKeyOfItsOwn) {
    std::set<char> keys;
    for (const shell::Command& command : shell::kCommands) {
        SCOPED_TRACE(command.caption);
        EXPECT_EQ(shell::caption_of_label(command.label), command.caption);
        const char key = shell::access_key(command.label);
        EXPECT_NE(key, 0);
        EXPECT_TRUE(keys.insert(key).second) << key;
    }
    EXPECT_EQ(shell::access_key("Store Tree"), 0);
    EXPECT_EQ(shell::access_key("Sc&An"), 'a');
}

} // namespace
} // namespace arborin
