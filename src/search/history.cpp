/*
 * After a cut-off, rewards the best move and penalises the other tried moves by the same amount,
 * in both main history and continuation rows.
 */
#include "search/history.h"

namespace tavlik {

void updateContinuation(StackEntry* s, Move move, int bonus) {
  for (int back : {1, 2, 4}) {
    if (ContinuationRow* row = (s - back)->continuationHistory) gravityUpdate<CONTINUATION_DIVISOR>((*row)[move], bonus);
  }
  // The bonus limit is tested after the division, so a bonus that nearer rows reject can still
  // change this one.
  if (ContinuationRow* row = (s - 6)->continuationHistory) gravityUpdate<CONTINUATION_DIVISOR>((*row)[move], bonus / FAR_CONTINUATION_DIVISOR);
}

void updateQuietStats(SearchStats& stats, StackEntry* s, Move best, const Move* others, int n, int bonus) {
  s->killer = best;
  updateHistory(stats.history(best), bonus);
  if (isRealMove(best)) updateContinuation(s, best, bonus);

  const Move previous = (s - 1)->currentMove;
  if (isRealMove(previous)) stats.counterMove(previous) = best;

  // Must not contain best, which would lose its reward here.
  for (int i = 0; i < n; ++i) {
    updateHistory(stats.history(others[i]), -bonus);
    if (isRealMove(others[i])) updateContinuation(s, others[i], -bonus);
  }
}

}  // namespace tavlik
