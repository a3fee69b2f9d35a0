// Small steps every search node shares: the main search (search.cpp) and the
// leaf searches (leaf.cpp) are written over these, so that each step has one
// definition.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/position.h"
#include "board/zobrist.h"
#include "movegen/movepick.h"
#include "search/score.h"
#include "search/thread.h"
#include "search/tt.h"
#include "search/tuning.h"
#include "threats/assess.h"
#include "threats/evaluate.h"

namespace tavlik {

// Every node publishes its thread's node count; the main thread reads the
// clock and the node budget every so many nodes. Leaf nodes count too: a long
// forcing line must not delay the stop past the time limit.
inline void countNode(SearchThread& thread) {
  thread.publishNodes();
  if (!thread.isMain()) return;
  MainThread& main = static_cast<MainThread&>(thread);
  if (--main.callsCnt <= 0) main.checkTime();
}

// A node's transposition-table probe: the entry, its data, whether it
// holds the position, and its value at the node's ply (VALUE_NONE if not).
struct TableProbe {
  TTEntry* entry;
  TTData data;
  bool found;
  int value;
};

inline TableProbe probeTable(TranspositionTable& tt, uint64_t key, int ply) {
  TableProbe p;
  p.entry = tt.probe(key, p.found);
  p.data = p.entry->load();
  p.value = p.found ? p.data.valueAt(ply) : VALUE_NONE;
  return p;
}

// Whether a table entry's bound lets its value stand against `threshold`: a
// lower bound for a value at or above it, an upper bound for one below.
inline bool boundAllows(const TTData& entry, int value, int threshold) {
  return entry.bound & (value >= threshold ? BOUND_LOWER : BOUND_UPPER);
}

// A table value on the score scale (neither VALUE_NONE nor beyond a win).
inline bool withinScale(int v) { return v != VALUE_NONE && std::abs(v) <= VALUE_WIN; }

// The table move, if it can be played: on the board and on an empty square.
inline Move playableTableMove(const Position& pos, Move m) {
  if (!moveKey(m)) return MOVE_NONE;
  const Square s = squareOf(m);
  return pos.onBoard(squareX(s), squareY(s)) && pos.isEmpty(s) ? m : MOVE_NONE;
}

// A move the side to move may not play: Black on a forbidden square.
inline bool forbiddenForMover(const Position& pos, Move m) {
  return pos.blackToMove() && pos.squareClass(squareOf(m), pos.sideToMove()) == CLASS_FORBIDDEN;
}

// The position the pending move leads to, when the threat assessment decides
// it: its value, stored in the table as proven. VALUE_NONE when undecided.
// Applies the pending move.
inline int provenValue(Position& pos, const StackEntry* ss, TTEntry* tte, int depth, uint16_t generation) {
  pos.applyPending();
  const int h = assessThreats(pos);
  if (!h) return VALUE_NONE;
  const int value = valueFromThreat(h, ss->ply);
  tte->saveProven(pos.key(), value, ss->ply, depth, generation);
  return value;
}

// Static evaluation of the node: the table's when the entry holds one; after
// a null move, mirrored from the parent's; else evaluated.
inline int staticEvalOf(const Position& pos, const StackEntry* ss, bool found, const TTData& entry) {
  if (found) return entry.eval != VALUE_NONE ? int(entry.eval) : evaluate(pos);
  return (ss - 1)->currentMove == MOVE_NULL ? NULL_MOVE_EVAL_SUM + 2 * TEMPO - (ss - 1)->staticEval : evaluate(pos);
}

// The continuation rows the move picker scores by, from the stack in front of
// the node at ss.
inline ContinuationRows continuationRows(const StackEntry* ss) {
  return {(ss - 1)->continuationHistory, (ss - 2)->continuationHistory, (ss - 4)->continuationHistory,
          (ss - 6)->continuationHistory};
}

// Make a move of the node at ss: record it and its continuation row, prefetch
// the child's table entry and push the move deferred (the child applies it).
inline void makeSearchMove(Position& pos, StackEntry* ss, SearchThread& thread, Move m) {
  ss->currentMove = m;
  ss->continuationHistory = thread.stats->rowFor(m);
  thread.tt.prefetch(pos.key() ^ stoneKey(m));
  pos.pushDeferred(m);
}

// The principal variation: m followed by the child's line (none when null).
inline void copyPv(Move* pv, Move m, const Move* child) {
  *pv++ = m;
  if (child)
    while (*child) *pv++ = *child++;
  *pv = MOVE_NONE;
}

}  // namespace tavlik
