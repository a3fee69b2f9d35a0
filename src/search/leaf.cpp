// The leaf procedures of the search: instead of a capture-style quiescence
// search, a line ends in the static threat assessment and evaluation
// (leafEval) or, after a threat, in a search of every defence that goes on as
// long as the defences are threats themselves (defendSearch).
#include <algorithm>
#include <cstdlib>

#include "board/zobrist.h"
#include "movegen/movepick.h"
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
constexpr int8_t DEFENCE_KEEP_DEPTH = TT_DEPTH_OFFSET + 3;    // deeper entries are kept

bool allows(const TTEntry* tte, int value, int beta) {
  return tte->bound & (value >= beta ? BOUND_LOWER : BOUND_UPPER);
}

bool withinScale(int v) { return v != VALUE_NONE && std::abs(v) <= VALUE_WIN; }

// Leaf nodes count toward the main thread's clock countdown too: a long
// forcing line must not delay the stop past the time limit.
void countNode(SearchThread* thread) {
  if (!thread->isMain()) return;
  MainThread* main = static_cast<MainThread*>(thread);
  if (--main->callsCnt <= 0) main->checkTime();
}

// Entry of every leaf procedure: count the node, clear this ply's move and
// the statistics two plies on; PV forms also clear their line and raise the
// selective depth.
template <bool PvNode>
SearchThread* enterLeaf(Position& pos, StackEntry* ss) {
  SearchThread* thread = pos.owner();
  countNode(thread);
  ss->currentMove = MOVE_NONE;
  (ss + 2)->statScore = 0;
  if (PvNode) {
    if (ss->pv) ss->pv[0] = MOVE_NONE;
    if (thread->selDepth < ss->ply) thread->selDepth = ss->ply;
  }
  return thread;
}

// The position is decided by forcing moves: store and return its value.
bool decided(Position& pos, StackEntry* ss, TTEntry* tte, int depth, int& value) {
  pos.applyPending();
  const int h = assessThreats(pos);
  if (!h) return false;
  value = valueFromThreat(h, ss->ply);
  tte->saveProven(pos.key(), value, ss->ply, depth, TT.generation());
  return true;
}

template <bool PvNode>
int leaf(Position& pos, StackEntry* ss, int beta, int depth) {
  enterLeaf<PvNode>(pos, ss);
  const int ply = ss->ply;

  if (ply >= MAX_PLY) {
    pos.applyPending();
    return evaluate(pos);
  }
  if (boardFilled(pos)) return VALUE_DRAW;

  const uint64_t key = pos.key();
  bool found;
  TTEntry* tte = TT.probe(key, found);
  const int ttValue = found ? tte->valueAt(ply) : VALUE_NONE;

  if (!PvNode && found && withinScale(ttValue) && tte->searchDepth() >= (depth < 0 ? -1 : 0) &&
      allows(tte, ttValue, beta))
    return ttValue;

  int value;
  if (decided(pos, ss, tte, depth, value)) return value;

  int staticEval;
  if (found) {
    staticEval = tte->eval != VALUE_NONE ? int(tte->eval) : evaluate(pos);
    value = withinScale(ttValue) && tte->searchDepth() >= depth && allows(tte, ttValue, staticEval + 1) ? ttValue
                                                                                                       : staticEval;
  } else {
    staticEval = (ss - 1)->currentMove == MOVE_NULL ? NULL_MOVE_EVAL_SUM - (ss - 1)->staticEval : evaluate(pos);
    value = staticEval;
  }
  ss->staticEval = staticEval;
  const uint16_t gen = TT.generation();

  if (value >= beta) {
    if (!found) {
      if (tte->holds(key)) {
        if (tte->depth <= 3) {
          tte->value = int16_t(valueToTT(value, ply));
          tte->eval = int16_t(staticEval);
          tte->generation = gen;
        }
      } else {
        tte->move = MOVE_NONE;
        tte->write(key, valueToTT(value, ply), staticEval, BOUND_LOWER, 0, gen);
      }
    }
    return value;
  }

  const int8_t depthField = depth < 0 ? LEAF_UPPER_DEPTH - 1 : LEAF_UPPER_DEPTH;
  if (tte->holds(key)) {
    if (tte->depth - 4 < depthField) tte->write(key, valueToTT(value, ply), staticEval, BOUND_UPPER, depthField, gen);
  } else {
    tte->move = MOVE_NONE;
    tte->write(key, valueToTT(value, ply), staticEval, BOUND_UPPER, depthField, gen);
  }
  return value;
}

template <bool PvNode>
int defend(Position& pos, StackEntry* ss, int alpha, int beta, int depth) {
  SearchThread* thread = enterLeaf<PvNode>(pos, ss);
  const int ply = ss->ply;
  if (boardFilled(pos) || ply >= MAX_PLY) return VALUE_DRAW;

  const uint64_t key = pos.key();
  bool found;
  TTEntry* tte = TT.probe(key, found);
  const int ttValue = found ? tte->valueAt(ply) : VALUE_NONE;
  if (!PvNode && found && withinScale(ttValue) && tte->depth > DEFENCE_DEPTH - 1 && allows(tte, ttValue, beta))
    return ttValue;

  int value;
  if (decided(pos, ss, tte, depth, value)) return value;

  ss->staticEval = VALUE_NONE;
  Move ttMove = found ? tte->move : MOVE_NONE;
  if (moveKey(ttMove)) {
    const Square s = squareOf(ttMove);
    if (!pos.onBoard(squareX(s), squareY(s)) || !pos.isEmpty(s)) ttMove = MOVE_NONE;
  }
  MovePicker picker(pos, ss, *thread->stats, ttMove, MOVE_NONE, MOVE_NONE, true);

  Move pv[MAX_PLY + 1];
  int bestValue = -VALUE_INFINITE;
  Move bestMove = MOVE_NONE;
  bool any = false;
  const uint16_t gen = TT.generation();

  while (Move move = picker.nextMove(false)) {
    if (pos.moverIndex() == pos.blackIndex() &&
        pos.squareClass(squareOf(move), pos.moverIndex()) == CLASS_FORBIDDEN)
      continue;
    any = true;
    const bool threatMove = threatMoveFlag(pos, move, true);

    ss->currentMove = move;
    ss->continuationHistory = thread->stats->rowFor(move);
    TT.prefetch(pos.key() ^ stoneKey(move));
    pos.pushDeferred(move);
    if (PvNode) {
      pv[0] = MOVE_NONE;
      (ss + 1)->pv = pv;
      value = threatMove ? -defend<true>(pos, ss + 1, -beta, -alpha, depth - 1)
                         : -leaf<true>(pos, ss + 1, -alpha, depth - 1);
    } else {
      value = threatMove ? -defend<false>(pos, ss + 1, -beta, -alpha, depth - 1)
                         : -leaf<false>(pos, ss + 1, -alpha, depth - 1);
    }
    pos.undoMove(move);

    if (value <= bestValue) continue;
    bestValue = value;
    if (value <= alpha) continue;

    if (PvNode && ss->pv) {
      Move* out = ss->pv;
      *out++ = move;
      for (const Move* p = pv; *p; ++p) *out++ = *p;
      *out = MOVE_NONE;
    }
    if (!PvNode || value >= beta) {
      // Cut-off: the move refutes the threat line.
      ss->statScore = std::max(ss->statScore, 0);
      if (tte->holds(key)) {
        tte->move = move;
        if (tte->depth <= DEFENCE_KEEP_DEPTH)
          tte->write(key, valueToTT(value, ply), VALUE_NONE, BOUND_LOWER, DEFENCE_DEPTH, gen);
      } else {
        tte->move = move;
        tte->write(key, valueToTT(value, ply), VALUE_NONE, BOUND_LOWER, DEFENCE_DEPTH, gen);
      }
      return value;
    }
    alpha = value;
    bestMove = move;
  }

  if (!any) return lossAt(ply);

  const Bound bound = bestValue >= beta ? BOUND_LOWER : PvNode && bestMove ? BOUND_EXACT : BOUND_UPPER;
  if (tte->holds(key)) {
    if (bestMove) tte->move = bestMove;
    if (tte->depth <= DEFENCE_KEEP_DEPTH || (PvNode && bound == BOUND_EXACT))
      tte->write(key, valueToTT(bestValue, ply), VALUE_NONE, bound, DEFENCE_DEPTH, gen);
  } else {
    tte->move = bestMove;
    tte->write(key, valueToTT(bestValue, ply), VALUE_NONE, bound, DEFENCE_DEPTH, gen);
  }
  return bestValue;
}

}  // namespace

int leafEval(Position& pos, StackEntry* ss, int beta, int depth) { return leaf<false>(pos, ss, beta, depth); }
int leafEvalPV(Position& pos, StackEntry* ss, int beta, int depth) { return leaf<true>(pos, ss, beta, depth); }
int defendSearch(Position& pos, StackEntry* ss, int alpha, int beta, int depth) {
  return defend<false>(pos, ss, alpha, beta, depth);
}
int defendSearchPV(Position& pos, StackEntry* ss, int alpha, int beta, int depth) {
  return defend<true>(pos, ss, alpha, beta, depth);
}

}  // namespace tavlik
