#pragma once

// The Windows API without its rarely used parts and without the min and max macros that
// would hide std::min and std::max. Every file that needs <windows.h> includes it through
// here, so that all see the same declarations.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
