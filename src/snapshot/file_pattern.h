#pragma once

#include <string_view>

namespace arborin {

// A file pattern as the file list understands it: '*' and '?' wildcards, letters compared
// without regard to case; "*.*" matches every name, with or without a point.
bool matches_pattern(std::string_view pattern, std::string_view name);

// True for the patterns that match every name, so that a list need not test each one.
bool matches_every_name(std::string_view pattern);

} // namespace arborin
