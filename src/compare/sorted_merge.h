#pragma once

namespace arborin {

// Goes through two lists of names in byte order side by side, as a walk writes every
// directory's names, telling each stored name the current list lacks (missing) and each
// current name the stored list lacks (redundant), each in its own list's order. Runs of one
// name are found or lacking together.
//
// A side stands on one name at a time: at_end(), name(), advance(), pass_over_run() (moves
// past every name equal to the one it stands on) and in_order() (false once a name came
// before the one read ahead of it). Names out of order stop the merge, which then returns
// false; what it has told so far is of no use.
template <class Side, class Missing, class Redundant>
bool merge_in_byte_order(Side& stored, Side& current, Missing missing, Redundant redundant) {
    while (!stored.at_end() && !current.at_end()) {
        if (!stored.in_order() || !current.in_order()) {
            return false;
        }
        const int order = stored.name().compare(current.name());
        if (order < 0) {
            missing(stored);
            stored.advance();
        } else if (order > 0) {
            redundant(current);
            current.advance();
        } else {
            stored.pass_over_run();
            current.pass_over_run();
        }
    }
    for (; !stored.at_end(); stored.advance()) {
        if (!stored.in_order()) {
            return false;
        }
        missing(stored);
    }
    for (; !current.at_end(); current.advance()) {
        if (!current.in_order()) {
            return false;
        }
        redundant(current);
    }
    return stored.in_order() && current.in_order();
}

} // namespace arborin
