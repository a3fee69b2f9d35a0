// The threat-move flag: does a move the search is about to try carry a real
// threat of the mover's? The flag picks the leaf search that follows the move
// at depth 0 and weights the move's history bonus.
//
// It is computed on the position before the move, from the class counts of
// both colours and the mover's class on the move's square; `threatened` is the
// node's must-defend result for the side to move. A move that makes a threat
// while the mover is itself threatened is not a threat move: the flag is then
// the negation of `threatened` wherever the mover's threat would count.
//
// Reads only the position of the calling thread.
#pragma once

#include "board/position.h"

namespace tavlik {

bool threatMoveFlag(const Position& pos, Move move, bool threatened);

}  // namespace tavlik
