// Move statistics of one search thread: which moves caused cut-offs, used by
// the move picker to order moves and by the search to prune and reduce.
//
// Every table is indexed by the 11-bit move index (square plus the X colour
// bit, moveIndex() of move.h): X moves use 1024..2047 and O moves 0..1023, so
// the two colours never mix. The killer move lives in the StackEntry.
//
// Layout (SearchStats, about 8 MiB, mostly the continuation table):
//   mainHistory[2048]          int16  how often the move was a cut-off move
//   counterMoves[2048]         Move   last cut-off reply to a previous move
//   continuation[2048][2048]   int16  row = an earlier move of the line,
//                                     entry = a later move
// A StackEntry points at the row of the move searched at its ply, so reading
// a continuation score is one indexed load.
//
// Ownership: one SearchStats per search thread, updated only by that thread;
// zeroed at the start of every search (clear()). Allocate it on the heap.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/move.h"
#include "search/score.h"
#include "search/tuning.h"

namespace tavlik {

constexpr int HISTORY_SIZE = 2048;

struct ContinuationRow {
  int16_t score[HISTORY_SIZE];

  int16_t& operator[](Move m) { return score[moveIndex(m)]; }
  int16_t operator[](Move m) const { return score[moveIndex(m)]; }
};

struct SearchStats {
  int16_t mainHistory[HISTORY_SIZE];
  Move counterMoves[HISTORY_SIZE];
  ContinuationRow continuation[HISTORY_SIZE];

  void clear();
  int16_t& history(Move m) { return mainHistory[moveIndex(m)]; }
  Move& counterMove(Move previous) { return counterMoves[moveIndex(previous)]; }
  ContinuationRow* rowFor(Move m) { return &continuation[moveIndex(m)]; }
};

// Gravity update of one entry with bonus b: e += 32 b - e |b| / divisor
// (truncating toward zero); a bonus with |b| > 323 leaves the entry unchanged.
template <int Divisor>
inline void gravityUpdate(int16_t& entry, int bonus) {
  const int magnitude = std::abs(bonus);
  if (magnitude > HISTORY_BONUS_LIMIT) return;
  entry = int16_t(entry + HISTORY_BONUS_SCALE * bonus - entry * magnitude / Divisor);
}

// Main history entry (divisor 324).
inline void updateHistory(int16_t& entry, int bonus) { gravityUpdate<MAIN_HISTORY_DIVISOR>(entry, bonus); }

// Continuation rows of the entries 1, 2 and 4 plies before s get the bonus for
// the move, the row 6 plies back half of it. Entries without a row (in front of
// the root, after a null move) are skipped. s must have 6 entries before it.
void updateContinuation(StackEntry* s, Move move, int bonus);

// Statistics for a cut-off at s by `best`: killer, main history, continuation
// rows and counter move reward it; each of the n other tried moves is
// penalised by the same bonus.
void updateQuietStats(SearchStats& stats, StackEntry* s, Move best, const Move* others, int n, int bonus);

}  // namespace tavlik
