/*
 * Runs the Store and Check flows of the engine without a window: a memory surface records the
 * report, the message boxes and the light, and run_headless copies them into a FlowOutcome.
 * write_outcome sends the report bytes to one stream and the boxes and the light to a log stream.
 * When the request carries an ask callback, each answer is taken from it at the moment a box asks.
 * StreamAsker is one such callback: it logs the boxes not yet written, then reads one line from
 * its input.
 */
#include "flow.h"

#include "core/engine.h"
#include "platform/native_platform.h"
#include "snapshot/archive.h"
#include "support/memory_surface.h"

#include <optional>
#include <string_view>

namespace arborin::bench {

namespace {

// "unknown" covers any value outside the three enumerators.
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

// Writes a box as "Query: " or "Error: " followed by its message, then each detail line indented
// by two spaces. A detail that ends with LF adds no empty line: "a\n" writes only "  a". The
// result is false once any write fails.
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

std::vector<FlowBox> flow_boxes(const std::vector<MemorySurface::Box>& boxes) {
    std::vector<FlowBox> flow;
    flow.reserve(boxes.size());
    for (const auto& box : boxes) {
        flow.push_back({box.is_query, box.message, box.detail});
    }
    return flow;
}

// One line without its line end (LF or CR LF); nullopt at the end of the input.
std::optional<std::string> read_line(std::FILE* in) {
    std::string line;
    int c = 0;
    while ((c = std::getc(in)) != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
    }
    // A last line without LF is still returned; nullopt only when nothing was read.
    if (c == EOF && line.empty()) {
        return std::nullopt;
    }
    // Strips a single CR, so "ok\r\n" reads as "ok".
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace

// written_ persists across calls, so each box is logged once, even though every call gets all the
// boxes shown so far. The flush makes the prompt visible before the read blocks, and a failed
// write or flush answers Cancel.
Answer StreamAsker::operator()(std::span<const FlowBox> shown) {
    bool written = true;
    for (; written_ < shown.size(); ++written_) {
        written = write_box(log_, shown[written_]) && written;
    }
    if (!written || std::fflush(log_) != 0) {
        return Answer::Cancel;
    }
    const auto line = read_line(in_);
    // Only the exact line "ok" is Ok; end of input is Cancel.
    return line && *line == "ok" ? Answer::Ok : Answer::Cancel;
}

FlowOutcome run_headless(const FlowRequest& request) {
    PlatformLocations locations;
    // The engine reads and writes the archive in the data directory, as data/tree.N.
    locations.working_directory = request.data_dir;
    const auto platform = make_platform(locations);
    MemorySurface surface;
    surface.default_answer = request.answer;
    if (request.ask) {
        // The box is recorded before this runs, so the prompt is the last one shown.
        surface.before_answer = [&](std::string_view) {
            surface.answers.push_front(request.ask(flow_boxes(surface.boxes)));
        };
    }

    Engine engine(*platform, surface);
    if (request.for_good) {
        engine.set_deletion(Deletion::ForGood);
    }
    engine.Load({});
    engine.Dir1.set_path(request.tree);

    FlowOutcome outcome;
    if (request.command == FlowRequest::Command::Store) {
        engine.Command1_Click();
    } else {
        // A check without an archive returns an outcome with ran false and an empty report.
        if (!archive_exists(*platform, engine.state.archive_name)) {
            return outcome;
        }
        engine.Command4_Click();
    }
    outcome.ran = true;
    outcome.report = std::move(surface.report);
    outcome.light = surface.light;
    outcome.boxes = flow_boxes(surface.boxes);
    return outcome;
}

// first_box skips boxes already logged, such as those a StreamAsker wrote while asking.
bool write_outcome(const FlowOutcome& outcome, std::FILE* out, std::FILE* log,
                   std::size_t first_box) {
    if (!outcome.ran) {
        return true;
    }
    bool ok = write_bytes(out, outcome.report);
    for (std::size_t i = first_box; i < outcome.boxes.size(); ++i) {
        ok = write_box(log, outcome.boxes[i]) && ok;
    }
    // The light line is written even after an earlier write failed; every failure is folded into
    // the result.
    ok = write_bytes(log, "light: ") && write_bytes(log, light_name(outcome.light)) &&
         write_bytes(log, "\n") && ok;
    return (std::fflush(out) == 0) && (std::fflush(log) == 0) && ok;
}

} // namespace arborin::bench
