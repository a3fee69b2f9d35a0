// Late-move reduction tables and move-count pruning limits of the search.
//
// r(d, m) = k ln d ln m rounded half away from zero, with
// k = 1 / (REDUCTION_BASE - REDUCTION_SLOPE f) for the caution factor f
// (0..CAUTION_FACTOR_MAX; a larger factor reduces more). For depth d and move count m, indexed [improving][d][m]:
//
//   non-PV   not improving  r(d, m) + 1   (1 for m = 1)
//            improving      r(d, m)       (0 for m = 1)
//   PV       both           max(r(d, m) - PV_REDUCTION_OFFSET, 0)   (0 for m = 1)
//
// Row d = 0 and column m = 0 are 0; lookups clamp d and m to 0..63. The
// move-count limits, [improving][min(depth, 15)], are fixed numbers.
//
// The tables are process-wide: built at start-up and rebuilt by
// initReductions() only while no search runs; searches read them freely.
#pragma once

#include <algorithm>
#include <cstdint>

#include "search/tuning.h"

namespace tavlik {

constexpr int REDUCTION_SLOTS = 64;

struct ReductionTables {
  uint8_t nonPv[2][REDUCTION_SLOTS][REDUCTION_SLOTS];
  uint8_t pv[2][REDUCTION_SLOTS][REDUCTION_SLOTS];
};

extern ReductionTables reductionTables;

// Build the tables for caution factor f (clamped to 0..4).
void initReductions(int cautionFactor);

inline int reduction(bool pvNode, bool improving, int depth, int moveCount) {
  const int d = std::clamp(depth, 0, REDUCTION_SLOTS - 1);
  const int m = std::clamp(moveCount, 0, REDUCTION_SLOTS - 1);
  return pvNode ? reductionTables.pv[improving][d][m] : reductionTables.nonPv[improving][d][m];
}

inline int moveCountLimit(bool improving, int depth) {
  return MOVE_COUNT_LIMITS[improving][std::clamp(depth, 0, MOVE_COUNT_DEPTHS - 1)];
}

}  // namespace tavlik
