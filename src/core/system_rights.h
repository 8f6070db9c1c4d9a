#pragma once

// The system commands read the whole system directory and write into it: when the system
// refuses them for want of rights, the report and the box say how to get them.

#include "platform/platform.h"

#include <string>
#include <system_error>

namespace arborin {

// Whether the system refused an operation for rights the user lacks.
bool lacks_rights(const std::error_code& error);

// The next step after such a refusal in the system directory, for this platform.
std::string system_rights_step(const PathStyle& style);

} // namespace arborin
