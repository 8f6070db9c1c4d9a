#pragma once

// The platform of the running system, and the one factory that makes it. Everything above
// the platform layer names only these and the Platform interface.

#include "platform/platform.h"
#include "platform/platform_locations.h"
#ifdef _WIN32
#include "platform/win32_platform.h"
#else
#include "platform/posix_platform.h"
#endif

#include <memory>

namespace arborin {

#ifdef _WIN32
using NativePlatform = Win32Platform;
#else
using NativePlatform = PosixPlatform;
#endif

std::unique_ptr<Platform> make_platform(PlatformLocations locations = {});

} // namespace arborin
