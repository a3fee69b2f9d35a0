// From-scratch consistency check of a Position: recomputes from the stones
// everything the Position keeps incrementally and compares it with the kept
// state, within the limits the Position guarantees (position.h): board and
// empty rows from the move list, line words from the board, the entries of
// empty squares from fresh table lookups (codes 1 and 2 may be swapped), the
// classes from the stored entries (Black's refined classes within what the
// refinement can give, and exactly for the squares the last move touched),
// class counts, can-four flags, both threat lists as sets, the key up to the
// side key, and the stamps of all moves in the candidate area.
//
// Used by the tests after long move sequences; slow (a few times a make per
// square of the board).
#pragma once

#include <string>

namespace tavlik {

class Position;

// Empty when everything agrees; otherwise one line per difference found (the
// first few only).
std::string checkConsistency(Position& pos);

}  // namespace tavlik
