// Time management: how long a search may run.
//
// At the start of a search the main thread turns the SearchLimits into an
// optimum time (the target the iteration test aims at) and a maximum time (the
// hard limit checkTime enforces). The budget for this move is the share of the
// remaining time that this move's importance earns against the importance of
// the moves still to come, over every horizon of 1..movesToGo own moves;
// importance falls off with the ply, and opening moves weigh a little more.
//
// The decisions are pure functions of their inputs so that they can be tested
// without a clock; the search reads the clock with now() and passes elapsed
// times in.
//
// Ownership: the main search thread writes its TimeManager in initTime() and
// reads it afterwards; nothing else touches it during the search.
#pragma once

#include <cstdint>

#include "search/limits.h"

namespace tavlik {

// Steady-clock milliseconds.
int64_t now();

// Weight of the move at ply `ply` (number of stones on the board).
double moveImportance(int ply);

// The horizon the main search plans over on a board with `emptySquares`
// empty squares: half of them (its own moves still to come), at least 1.
inline int movesToGoFor(int emptySquares) { return emptySquares > 3 ? emptySquares >> 1 : 1; }

struct TimeManager {
  int64_t startTime = 0;
  int optimumTime = 0;
  int maximumTime = 0;

  void initTime(const SearchLimits& limits, int ply, int openingBase);
  int elapsed(int64_t at) const { return int(at - startTime); }
};

// Outcome of the node-countdown check.
struct TimeCheck {
  bool stop;
  int callsCnt;  // nodes until the next check
};

// The check the main thread runs when its node countdown runs out: unless a
// fixed budget replaces the clock, stop 10 ms before the maximum time; stop
// on the move time, and when `nodeSum` (all threads' nodes) reaches the node
// budget.
TimeCheck checkTime(const SearchLimits& limits, const TimeManager& tm, int elapsed, uint64_t nodeSum);

// Inputs of the test the main thread runs after each completed iteration.
struct IterationState {
  int bestValue;
  int previousSearchScore;
  bool failedLow;
  double bestMoveChanges;
  int completedDepth;
  int lastBestMoveDepth;
  double previousTimeReduction;
};

struct IterationDecision {
  bool stop;
  double timeReduction;
};

// Whether another iteration is worth starting after `elapsed` ms: the optimum
// time is stretched by an unstable best move and a falling score, and shrunk
// when the best move has stood for many iterations.
IterationDecision iterationTimeTest(const TimeManager& tm, double elapsed, const IterationState& state);

}  // namespace tavlik
