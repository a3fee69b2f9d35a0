// The score scale every search routine, the transposition table, the root
// bookkeeping and the opening database share, and the per-ply record the
// searches walk.
//
// Scores are signed and always seen from the side to move. A five standing on
// the board at ply P (root = ply 1) is worth VALUE_WIN - P to its owner and
// P - VALUE_WIN to the other side, so faster wins score higher. Everything at
// or beyond +-VALUE_PROVEN is a proven result; such values are re-based by ply
// when they go into the transposition table.
//
// The search stack: STACK_SENTINELS zeroed entries in front of the root, then
// one entry per ply 1..MAX_PLY. The entry in front of the root has ply 0, which
// is how a node recognises the root; statistics updates look up to six entries
// back and find zero rows there.
#pragma once

#include <cstdint>

#include "board/move.h"

namespace tavlik {

constexpr int VALUE_NONE = 32002;      // no value, no evaluation
constexpr int VALUE_INFINITE = 32001;  // -VALUE_INFINITE starts every best value
constexpr int VALUE_WIN = 32000;       // a five on the board at ply 0
constexpr int VALUE_PROVEN = 31600;    // |v| >= this: proven win or loss
constexpr int VALUE_DRAW = 0;

constexpr int MAX_PLY = 200;
constexpr int STACK_SENTINELS = 7;
constexpr int STACK_SIZE = STACK_SENTINELS + MAX_PLY;

constexpr int winAt(int ply) { return VALUE_WIN - ply; }
constexpr int lossAt(int ply) { return ply - VALUE_WIN; }
constexpr bool isWin(int v) { return v >= VALUE_PROVEN; }
constexpr bool isLoss(int v) { return v <= -VALUE_PROVEN; }
constexpr bool isProven(int v) { return isWin(v) || isLoss(v); }

// Node value of a position the threat assessment decided at ply `ply`.
// h > 0: the side to move wins, h < 0: it loses, a five standing |h| - 1 plies
// later. h = 0 (undecided) gives VALUE_NONE. The one conversion from a threat
// result to a score: the search's nodes use their ply, the root's bookkeeping
// before any search ply 0.
constexpr int valueFromThreat(int h, int ply) {
  if (h > 0) return VALUE_INFINITE - ply - h;
  if (h < 0) return ply - h - VALUE_INFINITE;
  return VALUE_NONE;
}

// A real move carries colour bits; the null move (MOVE_NULL) and the no move
// (MOVE_NONE) do not and are never recorded in the statistics.
constexpr bool isRealMove(Move m) { return colourOf(m) != 0; }

struct ContinuationRow;  // movegen/history.h

// One record per ply of a search line.
struct StackEntry {
  int32_t ply;            // distance from the root plus 1; 0 in front of the root
  int32_t staticEval;     // static evaluation of the node, VALUE_NONE if none
  int32_t statScore;      // history score of the move being searched
  int32_t moveCount;      // moves searched so far at this node
  Move currentMove;       // move being searched; MOVE_NULL for a null move
  Move excludedMove;      // move left out by a singular-extension search
  Move killer;            // last best move recorded at this ply
  Move* pv;               // principal-variation buffer (PV nodes only)
  ContinuationRow* continuationHistory;  // row of currentMove; null for none
};

}  // namespace tavlik
