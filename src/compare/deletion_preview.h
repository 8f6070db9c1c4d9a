#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace arborin {

class TrashCan;

// The text a deletion prompt shows below its question: how many entries it would delete
// below the checked directory root (named once) and the first few of them, relative to it, so
// that the user sees the size of the answer before giving it. Long paths lose their middle:
// the box stays within the screen. kind is "Dir" or "File"; entries holds at least count
// paths; separator is the platform's.
std::string deletion_preview(std::string_view kind, const std::vector<std::string>& entries,
                             std::size_t count, std::string_view root, char separator);

// A path of at most max_length bytes: one that is longer keeps its start and its end, the
// middle given up for "...", cut only between characters.
std::string elide_middle(std::string_view path, std::size_t max_length);

// Where the entries a prompt offers would go: to the trash, or, where no trash can take them
// (or the user asked so), deleted for good, with the reason.
std::string deletion_destination(std::size_t count, const TrashCan* trash, bool for_good_asked);

// A count with thousands separated by commas: 3744 gives "3,744".
std::string with_thousands(std::size_t count);

} // namespace arborin
