#pragma once

#include "core/engine.h"

namespace arborin {

// The closing lines of a comparison: the separator, the count lines or the no-errors line,
// and an empty line. The directory check's comparison writes them itself; the file check
// writes them once after its last block.
void write_summary(Engine& engine);

} // namespace arborin
