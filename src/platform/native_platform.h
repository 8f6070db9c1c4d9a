#pragma once

// The platform of the running system, and the one factory that makes it. Everything above
// the platform layer names only these and the Platform interface.

#include "platform/platform.h"
#include "platform/platform_locations.h"
#include "platform/posix_platform.h"

#include <memory>

namespace arborin {

using NativePlatform = PosixPlatform;

std::unique_ptr<Platform> make_platform(PlatformLocations locations = {});

} // namespace arborin
