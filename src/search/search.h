// The alpha-beta search and the threat searches at its leaves.
//
// searchPV handles nodes on the principal variation (the root included),
// searchNonPV zero-window nodes. At depth 0 a line ends in a leaf procedure:
// leafEval (no move searched: threat assessment, else static evaluation) after
// a quiet move, defendSearch (every defence, continuing while the defences are
// themselves threats) after a threat move. Each has a zero-window and a PV form.
//
// Every node runs on the calling search thread's own Position; moves are made
// deferred: the child applies the pending
// move only after its table probe missed. All values are on the score scale
// of score.h, from the side to move.
#pragma once

#include <cstddef>
#include <vector>

#include "board/position.h"
#include "search/score.h"

namespace tavlik {

// No empty square is left once the move that led here (possibly still
// pending) stands: the game is drawn.
inline bool boardFilled(const Position& pos) {
  const uint64_t stones = pos.stoneCount() + (moveKey(pos.state().pending) != 0);
  return stones >= uint64_t(pos.width()) * uint64_t(pos.height());
}

class SearchContext;
class SearchThread;

// Whether a node may try the null move: not right after one, nor in the
// searches that verify a null-move cut-off or test a move for singularity.
enum class NullMove : bool { ALLOWED, SKIPPED };

int searchPV(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth);
int searchNonPV(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth, NullMove nullMove);

int leafEval(SearchThread& thread, Position& pos, StackEntry* ss, int beta, int depth);
int leafEvalPV(SearchThread& thread, Position& pos, StackEntry* ss, int beta, int depth);
int defendSearch(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth);
int defendSearchPV(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth);

// Result of a fixed-depth search (tests and tools).
struct FixedDepthResult {
  int value = 0;
  std::vector<Move> pv;
  uint64_t nodes = 0;
};

// Search `pos` with the context's threads, without time limits, to `depth`
// plies of iterative deepening. The position is left as it was.
FixedDepthResult searchFixedDepth(SearchContext& context, const Position& pos, int depth, size_t multiPv = 1);

}  // namespace tavlik
