// Move generators: turn the threat data the Position keeps up to date into
// lists of candidate moves for the side to move.
//
//   generateDefences  the mover must answer a winning threat (mustDefend):
//                     only the moves that can possibly hold;
//   generateThreats   the mover's own threat moves and, for White, the traps
//                     that exploit Black's forbidden points;
//   generateQuiets    every candidate square of class 0 to 2 for the mover
//                     (forbidden squares removed for Black);
//   generateQuietsUnfiltered  the same for a given colour, with no filter.
//
// Each variant exists for a Black and a White mover, each in both colour
// mirrors (Black may be X or O); they are written once as templates. The
// emission order is part of the engine's behaviour: the move picker breaks
// score ties by it. A generator never scores or sorts, and may emit the same
// square several times (once per line entry or by different steps); the move
// picker skips repeats.
//
// Output: entries are appended to a caller array, which must have room for
// MAX_GENERATED_MOVES entries from the position passed in; the end is
// returned. Only the move half of each entry is written. Generated moves
// carry the mover's colour; their upper fields (direction, line mask, kind,
// class, forced bit) are kept from the threat entry they come from, or hold
// only a direction, or nothing.
//
// Capacity. The moves a generator can write are bounded by the squares and
// threat entries of the position:
//   - the quiet generators write each candidate square at most once: at most
//     MAX_BOARD * MAX_BOARD = 400;
//   - the Black threat generator copies a subset of the mover's threat list;
//   - every other step writes, per threat entry it visits, the entry itself,
//     at most 10 line-mask cells (a mask has 11 bits and never the centre's),
//     and for a White defender at most 4 x 2 x 3 x 10 = 240 three-defence
//     cells (four directions, two passed-on squares, three other directions,
//     ten mask cells); plus at most the 400 candidate squares and, in the
//     direction walks, 4 x 2 x 5 cells per line-mask cell.
// Positions from play hold a few dozen threat entries per colour, which puts
// every list well below a thousand moves. A constructed board crowded with
// threats could in principle go beyond any fixed array (hundreds of threat
// entries times the per-entry fan-out above), so the generators also stop
// writing at MAX_GENERATED_MOVES: such a position loses the tail of its list
// instead of overrunning the array.
//
// All generators read only the position of the calling thread and allocate
// nothing.
#pragma once

#include "board/position.h"

namespace tavlik {

constexpr int MAX_GENERATED_MOVES = 2048;

// Defence moves (the mover must defend; no five stands on the board). For a
// Black mover never empty while a candidate square exists; for a White mover
// empty when nothing can hold.
MoveEntry* generateDefences(const Position& pos, MoveEntry* out);

// The mover's threat moves, first stage of the normal move order.
MoveEntry* generateThreats(const Position& pos, MoveEntry* out);

// Candidate squares whose class for the mover is at most 2, in row order (x,
// then y); for a Black mover with forbidden squares removed, unless every one
// of them is forbidden. The centre on an empty board.
MoveEntry* generateQuiets(const Position& pos, MoveEntry* out);

// Candidate squares whose class for `colour` is at most 2, with that colour,
// unfiltered (a White mover; root and commands).
MoveEntry* generateQuietsUnfiltered(const Position& pos, Colour colour, MoveEntry* out);

// White mover's answers to a Black double-three point: the squares around
// Black's open threes through the entry's square that would give Black a
// four-three or a forbidden-escape there. The moves carry White's colour
// (the mover's).
MoveEntry* addThreeDefences(const Position& pos, Move entry, MoveEntry* out);

}  // namespace tavlik
