#include "flow.h"

#include "core/engine.h"
#include "core/memory_surface.h"
#include "platform/posix_platform.h"
#include "snapshot/archive.h"

#include <string_view>

namespace arborin::bench {

namespace {

std::string_view light_name(Light light) {
    switch (light) {
    case Light::Red:
        return "red";
    case Light::Yellow:
        return "yellow";
    case Light::Green:
        return "green";
    }
    return "unknown";
}

bool write_bytes(std::FILE* stream, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

bool write_box(std::FILE* log, const FlowBox& box) {
    bool ok = write_bytes(log, box.is_query ? "Query: " : "Error: ") &&
              write_bytes(log, box.message) && write_bytes(log, "\n");
    std::string_view detail = box.detail;
    while (ok && !detail.empty()) {
        const auto end = detail.find('\n');
        ok = write_bytes(log, "  ") && write_bytes(log, detail.substr(0, end)) &&
             write_bytes(log, "\n");
        detail = end == std::string_view::npos ? std::string_view() : detail.substr(end + 1);
    }
    return ok;
}

} // namespace

FlowOutcome run_headless(const FlowRequest& request) {
    const PosixPlatform platform(PosixLocations{.working_directory = request.data_dir});
    MemorySurface surface;
    surface.default_answer = request.answer;

    Engine engine(platform, surface);
    engine.Load();
    engine.Dir1.set_path(request.tree);

    FlowOutcome outcome;
    if (request.command == FlowRequest::Command::Store) {
        engine.Command1_Click();
    } else {
        if (!archive_exists(platform, engine.state.archive_name)) {
            return outcome;
        }
        engine.Command4_Click();
    }
    outcome.ran = true;
    outcome.report = std::move(surface.report);
    outcome.light = surface.light;
    for (auto& box : surface.boxes) {
        outcome.boxes.push_back({box.is_query, std::move(box.message), std::move(box.detail)});
    }
    return outcome;
}

bool write_outcome(const FlowOutcome& outcome, std::FILE* out, std::FILE* log) {
    if (!outcome.ran) {
        return true;
    }
    bool ok = write_bytes(out, outcome.report);
    for (const auto& box : outcome.boxes) {
        ok = write_box(log, box) && ok;
    }
    ok = write_bytes(log, "light: ") && write_bytes(log, light_name(outcome.light)) &&
         write_bytes(log, "\n") && ok;
    return (std::fflush(out) == 0) && (std::fflush(log) == 0) && ok;
}

} // namespace arborin::bench
