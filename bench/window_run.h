#pragma once

#include "flow.h"

namespace arborin::bench {

// Runs a storing or checking flow through the real main window, on the offscreen platform
// unless a platform is already chosen: opens the tree in Dir1 as a double-click does, clicks
// "Store Tree" or "ScanTree" and answers the real message boxes as they open. Throws
// FileServiceError when the tree cannot be opened, as the headless runner does.
FlowOutcome run_window_flow(const FlowRequest& request);

} // namespace arborin::bench
