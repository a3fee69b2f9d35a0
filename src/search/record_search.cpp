/*
 * Collects all records first, playing and taking back each line's first move on the main thread's
 * own root position, and merges them into the database only afterwards.
 */
#include "search/record_search.h"

#include <algorithm>
#include <span>
#include <vector>

#include "database/database.h"
#include "search/thread.h"

namespace tavlik {

namespace {

uint8_t labelFor(int storedScore) {
  return storedScore >= VALUE_PROVEN ? LABEL_WIN : storedScore <= -VALUE_PROVEN ? LABEL_LOSS : LABEL_SEARCHED;
}

DatabaseRecord recordOf(const Position& pos, int score, int depth, uint8_t label) {
  DatabaseRecord r =
      canonicalKey(std::span<const uint32_t>(pos.moveList(), pos.stoneCount()), pos.width(), pos.height());
  r.setLabel(label);
  r.setScore(int16_t(score));
  r.setDepth(uint16_t(depth));
  return r;
}

}  // namespace

void recordSearch(OpeningDatabase& db, MainThread& main, size_t multiPv) {
  Position& pos = *main.rootPos;
  std::vector<DatabaseRecord> pending;
  const size_t n = std::min(main.rootMoves.size(), multiPv);

  const int s = main.rootMoves[0].score;
  if (std::abs(s) > VALUE_PROVEN - 1) pending.push_back(recordOf(pos, -s - 1, main.rootDepth + 1, labelFor(-s - 1)));

  for (size_t i = 0; i < n; ++i) {
    if (i > main.pvIdx && main.rootDepth == 1) continue;
    const RootMove& rm = main.rootMoves[i];
    const int v = i <= main.pvIdx ? rm.score : rm.previousScore;
    const int d = i <= main.pvIdx ? main.rootDepth : main.rootDepth - 1;
    // Drops the infinite marks of failed-low or unscored moves; what remains fits int16_t.
    if (v < -VALUE_WIN || v > VALUE_WIN) continue;
    pos.makeMove(rm.move());
    pending.push_back(recordOf(pos, -v, d, labelFor(v)));
    pos.undoMove();
  }

  for (const DatabaseRecord& record : pending) db.insertOrMerge(record);
}

}  // namespace tavlik
