#pragma once

#include "core/engine.h"
#include "support/memory_surface.h"
#include "support/temp_tree.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace arborin::testing {

// An engine on scratch directories: "home" is the working directory (so the data
// directory), "sys" stands in for the system directory, "fixed" for the fixed data directory.
// None of them shares a name with a tree the tests store, in any case: where names ignore
// case, "DATA" would be the data directory itself. The engine sees the native platform, or a
// double made around it.
struct EngineRig {
    using Wrap = std::function<std::unique_ptr<Platform>(const Platform& native)>;

    TempDir scratch;
    std::string data = scratch / "home";
    std::string sys = scratch / "sys";
    std::string fixed = scratch / "fixed";
    NativePlatform platform;
    std::unique_ptr<Platform> double_platform;
    MemorySurface surface;
    std::unique_ptr<Engine> engine;

    explicit EngineRig(const Wrap& wrap = {}) : EngineRig("home", wrap) {}
    // The data directory elsewhere below the scratch root.
    EngineRig(std::string_view data_below_scratch, const Wrap& wrap)
        : data(scratch / data_below_scratch), platform(make_locations()) {
        fs::create_directories(data);
        fs::create_directories(sys);
        if (wrap) {
            double_platform = wrap(platform);
        }
    }

    PlatformLocations make_locations() const {
        PlatformLocations locations;
        locations.working_directory = data;
        locations.windows_directory = sys;
        locations.fixed_data_directory = fixed;
        // Deleted entries go to a trash of the test's own, never the user's.
        locations.data_home = scratch / "xdg";
        return locations;
    }

    // Creates the engine and runs its start-up with a help text.
    Engine& start(std::string_view help_text = "help") {
        engine = std::make_unique<Engine>(
            double_platform ? *double_platform : static_cast<const Platform&>(platform), surface);
        engine->Load(help_text);
        return *engine;
    }
};

} // namespace arborin::testing
