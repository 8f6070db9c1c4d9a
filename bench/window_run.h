#pragma once

#include "core/feedback.h"
#include "flow.h"

#include <string>
#include <string_view>
#include <vector>

namespace arborin::bench {

// Runs a storing ("store") or checking ("check") flow through the real main window, on the
// offscreen platform unless a platform is already chosen: opens TREE in Dir1 as a
// double-click does, clicks "Store Tree" (every prompt answered OK) or "ScanTree" (every
// prompt answered with `answer`), and answers the real message boxes as they open.
// Gives Text1's final text with CR LF line ends, the boxes as "Query: <text>" or
// "Error: <text>" lines (each detail line after its box, indented by two blanks), and the
// final light as "red", "yellow" or "green".
// Returns 0 when the flow ran, 1 when a check found no archive and so did nothing, 2 when
// the tree could not be opened (its Error box is in box_lines).
int run_in_window(std::string_view mode, const std::string& tree, const std::string& data_dir,
                  Answer answer, std::string& report_out, std::vector<std::string>& box_lines,
                  std::string& final_light);

// The same as a runner of the benchmark driver. Throws FileServiceError when the tree
// cannot be opened, as the headless runner does.
FlowOutcome run_window_flow(const FlowRequest& request);

} // namespace arborin::bench
