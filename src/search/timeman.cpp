/*
 * Turns search limits into an optimum and a maximum time, then judges elapsed time against them.
 * initTime() must run first, since checkTime() reads the maximum it sets and iterationTimeTest()
 * the optimum. Both tests only return a decision and change no state.
 */
#include "search/timeman.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "search/tuning.h"

namespace tavlik {

namespace {
// Longer horizons cannot lower the budget; the cap keeps the loop short for
// any movesToGo.
constexpr int MAX_HORIZON = 1000;
}  // namespace

int64_t now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double moveImportance(int ply) {
  return std::pow(1 + std::exp((ply - IMPORTANCE_CENTRE) * IMPORTANCE_INVERSE_SCALE), -IMPORTANCE_SKEW) +
         IMPORTANCE_FLOOR;
}

void TimeManager::initTime(const SearchLimits& limits, int ply, int openingBase) {
  startTime = limits.startTime;
  const int total = std::min(limits.time, limits.turnTime);
  const int64_t overhead = std::max(limits.moveOverhead, MIN_MOVE_OVERHEAD);

  if (total <= 0) {
    optimumTime = maximumTime = 1;
    return;
  }
  // These are ceilings: the loop below can only lower them.
  optimumTime = maximumTime = total;
  if (total == 1) return;

  const int horizon = limits.movesToGo > 0 ? std::min(limits.movesToGo, MAX_HORIZON) : DEFAULT_HORIZON;
  const int openingEnd = openingBase + OPENING_PLIES;
  const double opening = ply < openingEnd ? 1 + (openingEnd - ply) / OPENING_DIVISOR : 1;
  const double mine = opening * moveImportance(ply);

  double others = 0;  // importance of the hyp - 1 own moves after this one
  for (int hyp = 1; hyp <= horizon; ++hyp) {
    // Reserves one overhead per move plus one more: with time 10000, increment 1000 and overhead
    // 100, horizon 3 has 10000 + 2000 - 400 = 11600 ms.
    const int64_t budget = int64_t(limits.time) + int64_t(limits.increment) * (hyp - 1) - overhead * (hyp + 1);
    const double hypTime = double(std::max<int64_t>(budget, 0));
    int64_t t1, t2;
    if (hyp == 1) {
      t1 = t2 = int64_t(hypTime) + 1;
    } else {
      others += moveImportance(ply + 2 * (hyp - 1));
      // r1 weighs this move MAX_TIME_RATIO times over; r2 lets it take STEAL_RATIO of the later
      // moves' share. The smaller one bounds the maximum time.
      const double r1 = MAX_TIME_RATIO * mine / (MAX_TIME_RATIO * mine + others);
      const double r2 = (mine + STEAL_RATIO * others) / (mine + others);
      // With mine 1, others 3 and hypTime 8000 this gives 2001; the added 1 keeps the result
      // positive when hypTime is 0.
      t1 = int64_t(mine / (mine + others) * hypTime) + 1;
      t2 = int64_t(std::min(r1, r2) * hypTime) + 1;
    }
    optimumTime = int(std::min<int64_t>(optimumTime, t1));
    maximumTime = int(std::min<int64_t>(maximumTime, t2));
  }
}

TimeCheck checkTime(const SearchLimits& limits, const TimeManager& tm, int elapsed, uint64_t nodeSum) {
  TimeCheck check{false, CHECK_TIME_INTERVAL};
  if (limits.nodes) check.callsCnt = int(std::min<uint64_t>(limits.nodes / NODE_BUDGET_STEPS, CHECK_TIME_INTERVAL));

  const int margin = std::max(MAXIMUM_TIME_MARGIN, tm.maximumTime / MAXIMUM_TIME_MARGIN_DIVISOR);
  // A fixed budget switches off only the clock test; move time and node count still apply, each
  // ignored when 0.
  check.stop = (!limits.fixedBudget() && elapsed > tm.maximumTime - margin) ||
               (limits.moveTime && elapsed >= limits.moveTime) || (limits.nodes && nodeSum >= limits.nodes);
  return check;
}

IterationDecision iterationTimeTest(const TimeManager& tm, double elapsed, const IterationState& state) {
  const int improvement =
      std::clamp(IMPROVEMENT_BASE + IMPROVEMENT_FAILED_LOW * int(state.failedLow) -
                     IMPROVEMENT_SLOPE * (state.bestValue - state.previousSearchScore),
                 IMPROVEMENT_MIN, IMPROVEMENT_MAX);
  const double instability = (1 + state.bestMoveChanges) * improvement;

  double timeReduction = 1.0;
  for (int factor : TIME_REDUCTION_FACTORS) {
    if (state.completedDepth > factor * state.lastBestMoveDepth) timeReduction *= TIME_REDUCTION_STEP;
  }

  // A large previous reduction gives time back now: with 4 before and 1 now, the square root
  // doubles the limit.
  const double limit =
      tm.optimumTime * (1 / INSTABILITY_DIVISOR) * instability * std::sqrt(state.previousTimeReduction) / timeReduction;
  return {elapsed > limit, timeReduction};
}

}  // namespace tavlik
