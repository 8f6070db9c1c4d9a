#pragma once

#include "platform/paths.h"
#include "snapshot/name_list.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace arborin {

// What a comparison of two lists of entries found, as positions in the lists: the stored
// entries the current list lacks (missing) and the current entries the stored list lacks
// (redundant), each in its own list's order. An entry present twice in the stored list and
// absent from the current list is missing twice.
struct Findings {
    std::vector<std::size_t> missing;   // positions in the stored list
    std::vector<std::size_t> redundant; // positions in the current list
};

// Compares in linear time through hash sets; an unchanged list costs one pass. Where names
// ignore case, entries are matched by their exact spelling first, then what is left one for
// one by their keys, so that two spellings of one name count as two entries; the findings
// point at the entries as each list spells them.
Findings compare_entries(std::span<const std::string> stored, std::span<const std::string> current,
                         const NameMatch& names = {});
// The same for lists of names kept in pools: no string is made per name, except the keys of
// the entries left unmatched by spelling where names ignore case.
Findings compare_entries(const NameList& stored, const NameList& current,
                         const NameMatch& names = {});

} // namespace arborin
