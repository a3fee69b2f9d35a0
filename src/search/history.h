// How the search keeps the move statistics (movegen/history.h) up to date:
// gravity updates of the history entries after a cut-off.
//
// Ownership: as the SearchStats they update, one search thread's own.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/move.h"
#include "movegen/history.h"
#include "search/score.h"
#include "search/tuning.h"

namespace tavlik {

// Gravity update of one entry with bonus b:
//   e += HISTORY_BONUS_SCALE b - e |b| / Divisor   (truncating toward zero);
// a bonus beyond HISTORY_BONUS_LIMIT leaves the entry unchanged.
template <int Divisor>
inline void gravityUpdate(int16_t& entry, int bonus) {
  const int magnitude = std::abs(bonus);
  if (magnitude > HISTORY_BONUS_LIMIT) return;
  entry = int16_t(entry + HISTORY_BONUS_SCALE * bonus - entry * magnitude / Divisor);
}

// Main history entry (MAIN_HISTORY_DIVISOR).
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
