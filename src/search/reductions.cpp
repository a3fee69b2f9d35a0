/*
 * Fills the global tables that reduction() reads, one cell per depth and move count.
 */
#include "search/reductions.h"

#include <cmath>

namespace tavlik {

ReductionTables reductionTables;

void initReductions(int cautionFactor) {
  const int f = std::clamp(cautionFactor, 0, CAUTION_FACTOR_MAX);
  const double k = 1.0 / (REDUCTION_BASE - REDUCTION_SLOPE * f);

  reductionTables = ReductionTables{};
  for (int d = 1; d < REDUCTION_SLOTS; ++d) {
    reductionTables.nonPv[0][d][1] = 1;
    for (int m = 2; m < REDUCTION_SLOTS; ++m) {
      // With k = 0.5, d = m = 8 gives 0.5 * 2.08 * 2.08 = 2.16, so r = 2 and the non-PV cells hold
      // 3 and 2.
      const int r = int(std::round(k * std::log(d) * std::log(m)));
      reductionTables.nonPv[0][d][m] = uint8_t(r + 1);
      reductionTables.nonPv[1][d][m] = uint8_t(r);
      reductionTables.pv[0][d][m] = reductionTables.pv[1][d][m] = uint8_t(std::max(r - PV_REDUCTION_OFFSET, 0));
    }
  }
}

}  // namespace tavlik
