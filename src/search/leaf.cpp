// The leaf procedures of the search: instead of a capture-style quiescence
// search, a line ends in the static threat assessment and evaluation
// (leafEval) or, after a threat, in a search of every defence that goes on as
// long as the defences are threats themselves (defendSearch).
#include <algorithm>

#include "movegen/movepick.h"
#include "search/node.h"
#include "search/search.h"
#include "search/threat_flag.h"
#include "search/thread.h"
#include "search/tt.h"
#include "search/tuning.h"
#include "threats/assess.h"
#include "threats/evaluate.h"

namespace tavlik {

namespace {

constexpr int8_t LEAF_UPPER_DEPTH = TT_DEPTH_OFFSET;          // depth byte of a leaf's upper bound
constexpr int8_t DEFENCE_DEPTH = TT_DEPTH_OFFSET;             // depth byte of a defence result
constexpr int8_t DEFENCE_KEEP_DEPTH = TT_DEPTH_OFFSET + DEFENCE_KEEP_PLIES;  // deeper entries are kept

// Entry of every leaf procedure: count the node, clear this ply's move and
// the statistics two plies on; PV forms also clear their line and raise the
// selective depth.
template <bool PvNode>
void enterLeaf(SearchThread& thread, StackEntry* ss) {
  countNode(thread);
  ss->currentMove = MOVE_NONE;
  (ss + 2)->statScore = 0;
  if (PvNode) {
    if (ss->pv) ss->pv[0] = MOVE_NONE;
    if (thread.selDepth < ss->ply) thread.selDepth = ss->ply;
  }
}

template <bool PvNode>
int leaf(SearchThread& thread, Position& pos, StackEntry* ss, int beta, int depth) {
  enterLeaf<PvNode>(thread, ss);
  const int ply = ss->ply;

  if (ply >= MAX_PLY) {
    pos.applyPending();
    return evaluate(pos);
  }
  if (boardFilled(pos)) return VALUE_DRAW;

  const uint64_t key = pos.key();
  const uint16_t gen = thread.tt.generation();
  const auto [tte, ttData, found, ttValue] = probeTable(thread.tt, key, ply);

  if (!PvNode && found && withinScale(ttValue) && ttData.searchDepth() >= (depth < 0 ? -1 : 0) &&
      boundAllows(ttData, ttValue, beta))
    return ttValue;

  int value = provenValue(pos, ss, tte, depth, gen);
  if (value != VALUE_NONE) return value;

  const int staticEval = staticEvalOf(pos, ss, found, ttData);
  value = found && withinScale(ttValue) && ttData.searchDepth() >= depth && boundAllows(ttData, ttValue, staticEval + 1)
              ? ttValue
              : staticEval;
  ss->staticEval = staticEval;

  // Store the static result: a lower bound of depth byte 0 after a miss
  // (a shallow entry of the same position keeps its bound and takes the new
  // value), else an upper bound.
  TTData d = tte->load();
  if (value >= beta) {
    if (found) return value;
    if (d.holds(key)) {
      if (d.depth >= TT_STATIC_KEEP_DEPTH) return value;
      d.value = int16_t(valueToTT(value, ply));
      d.eval = int16_t(staticEval);
      d.generation = gen;
    } else {
      d.move = MOVE_NONE;
      d.set(key, valueToTT(value, ply), staticEval, BOUND_LOWER, 0, gen);
    }
    tte->store(d);
    return value;
  }

  const int8_t depthField = depth < 0 ? LEAF_UPPER_DEPTH - 1 : LEAF_UPPER_DEPTH;
  if (d.holds(key)) {
    if (d.depth - TT_REPLACE_DEPTH_MARGIN >= depthField) return value;
  } else {
    d.move = MOVE_NONE;
  }
  d.set(key, valueToTT(value, ply), staticEval, BOUND_UPPER, depthField, gen);
  tte->store(d);
  return value;
}

template <bool PvNode>
int defend(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth) {
  enterLeaf<PvNode>(thread, ss);
  const int ply = ss->ply;
  // A stopped search drops this line's result: leave without storing it.
  if (thread.context.threads.stopRequested() || boardFilled(pos) || ply >= MAX_PLY) return VALUE_DRAW;

  const uint64_t key = pos.key();
  const uint16_t gen = thread.tt.generation();
  const auto [tte, ttData, found, ttValue] = probeTable(thread.tt, key, ply);
  if (!PvNode && found && withinScale(ttValue) && ttData.depth > DEFENCE_DEPTH - 1 &&
      boundAllows(ttData, ttValue, beta))
    return ttValue;

  int value = provenValue(pos, ss, tte, depth, gen);
  if (value != VALUE_NONE) return value;

  ss->staticEval = VALUE_NONE;
  const Move ttMove = playableTableMove(pos, found ? ttData.move : MOVE_NONE);
  MovePicker picker(pos, *thread.stats, continuationRows(ss), ttMove, MOVE_NONE, MOVE_NONE, PickMode::DEFENCE);

  Move pv[MAX_PLY + 1];
  int bestValue = -VALUE_INFINITE;
  Move bestMove = MOVE_NONE;
  bool any = false;

  constexpr bool threatened = true;  // a defence node answers a threat
  while (Move move = picker.nextMove()) {
    if (forbiddenForMover(pos, move)) continue;
    any = true;
    const bool threatMove = threatMoveFlag(pos, move, threatened);

    makeSearchMove(pos, ss, thread, move);
    if (PvNode) {
      pv[0] = MOVE_NONE;
      (ss + 1)->pv = pv;
      value = threatMove ? -defend<true>(thread, pos, ss + 1, -beta, -alpha, depth - 1)
                         : -leaf<true>(thread, pos, ss + 1, -alpha, depth - 1);
    } else {
      value = threatMove ? -defend<false>(thread, pos, ss + 1, -beta, -alpha, depth - 1)
                         : -leaf<false>(thread, pos, ss + 1, -alpha, depth - 1);
    }
    pos.undoMove();
    if (thread.context.threads.stopRequested()) return VALUE_DRAW;

    if (value <= bestValue) continue;
    bestValue = value;
    if (value <= alpha) continue;

    if (PvNode && ss->pv) copyPv(ss->pv, move, pv);
    if (!PvNode || value >= beta) {
      // Cut-off: the move refutes the threat line.
      ss->statScore = std::max(ss->statScore, 0);
      TTData d = tte->load();
      const bool keepDeeper = d.holds(key) && d.depth > DEFENCE_KEEP_DEPTH;
      d.move = move;
      if (!keepDeeper) d.set(key, valueToTT(value, ply), VALUE_NONE, BOUND_LOWER, DEFENCE_DEPTH, gen);
      tte->store(d);
      return value;
    }
    alpha = value;
    bestMove = move;
  }

  if (!any) return lossAt(ply);

  const Bound bound = bestValue >= beta ? BOUND_LOWER : PvNode && bestMove ? BOUND_EXACT : BOUND_UPPER;
  TTData d = tte->load();
  if (d.holds(key)) {
    if (bestMove) d.move = bestMove;
    if (d.depth <= DEFENCE_KEEP_DEPTH || (PvNode && bound == BOUND_EXACT))
      d.set(key, valueToTT(bestValue, ply), VALUE_NONE, bound, DEFENCE_DEPTH, gen);
  } else {
    d.move = bestMove;
    d.set(key, valueToTT(bestValue, ply), VALUE_NONE, bound, DEFENCE_DEPTH, gen);
  }
  tte->store(d);
  return bestValue;
}

}  // namespace

int leafEval(SearchThread& thread, Position& pos, StackEntry* ss, int beta, int depth) {
  return leaf<false>(thread, pos, ss, beta, depth);
}
int leafEvalPV(SearchThread& thread, Position& pos, StackEntry* ss, int beta, int depth) {
  return leaf<true>(thread, pos, ss, beta, depth);
}
int defendSearch(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth) {
  return defend<false>(thread, pos, ss, alpha, beta, depth);
}
int defendSearchPV(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth) {
  return defend<true>(thread, pos, ss, alpha, beta, depth);
}

}  // namespace tavlik
