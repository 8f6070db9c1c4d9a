#pragma once

#include <string_view>

namespace arborin::view {

// The user manual that the report pane holds when the window opens and that Help brings
// back. Plain text, CR LF line breaks, each paragraph one line that the pane wraps.
extern const std::string_view kHelpText;

} // namespace arborin::view
