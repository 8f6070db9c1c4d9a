#pragma once

#include "core/feedback.h"

#include <cstdio>
#include <string>
#include <vector>

namespace arborin::bench {

// One run of a window command on a tree, as a user would start it: the data directory is
// the working directory at start-up, the tree is opened in the directory list, then a
// button is clicked and every prompt gets the same answer.
struct FlowRequest {
    enum class Command { Store, Check };

    Command command = Command::Store;
    std::string tree;     // an absolute path of a real directory
    std::string data_dir; // an absolute path of a real directory
    Answer answer = Answer::Ok;
};

struct FlowBox {
    bool is_query = false;
    std::string message;
    std::string detail;
};

// What the user saw: the report pane's final text, every box in the order shown and the
// final light. A check of a tree without an archive does nothing at all: ran is false.
struct FlowOutcome {
    bool ran = false;
    std::string report;
    std::vector<FlowBox> boxes;
    Light light = Light::Yellow;
};

// Runs the flow on the engine with a surface kept in memory. Throws FileServiceError when
// the tree cannot be opened.
FlowOutcome run_headless(const FlowRequest& request);

// The report to `out`, byte for byte; the boxes and the light to `log`, one line each, a
// box's detail lines indented by two blanks. Nothing when the flow did not run. Returns
// false when either stream could not be written.
bool write_outcome(const FlowOutcome& outcome, std::FILE* out, std::FILE* log);

} // namespace arborin::bench
