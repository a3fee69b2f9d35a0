/*
 * Tests the time rules as plain calculations: no search runs, and elapsed times and node sums are
 * passed in as numbers. The rules follow one another in a search: initTime turns the clock into an
 * optimum and a maximum, checkTime holds a running search to the maximum or to its other limits,
 * and iterationTimeTest weighs the optimum between iterations. Most expected values sit right at a
 * limit, so a change of rounding or of a comparison shows up.
 */
#include "search/timeman.h"
#include "search/tuning.h"

#include <gtest/gtest.h>

#include <climits>

namespace tavlik {
namespace {

// All times are in milliseconds. The start is 1000 and not zero, so the tests can tell that
// initTime took it over.
SearchLimits clockLimits(int time, int increment, int movesToGo, int turnTime, int overhead) {
  SearchLimits limits;
  limits.time = time;
  limits.increment = increment;
  limits.movesToGo = movesToGo;
  limits.turnTime = turnTime;
  limits.moveOverhead = overhead;
  limits.startTime = 1000;
  return limits;
}

TEST(InitTime, Budgets) {
  // Both budgets have a floor of 1, which an empty clock or a zero turn time reaches. With 10000
  // ms and one move to go, optimum and maximum are both 9981, and an overhead of 3 gives the same
  // figures as 10. The 30000 ms turn time cuts the maximum of its case but leaves the optimum of
  // 10181 alone.
  struct Case {
    const char* name;
    SearchLimits limits;
    int ply, openingBase, optimum, maximum;
  } cases[] = {
      {"no time left", clockLimits(0, 0, 40, 5000, 0), 10, 0, 1, 1},
      {"no turn time", clockLimits(5000, 0, 40, 0, 0), 10, 0, 1, 1},
      {"one millisecond", clockLimits(1, 0, 40, 5000, 0), 10, 0, 1, 1},
      {"one move to go", clockLimits(10000, 0, 1, 100000, 10), 5, 0, 9981, 9981},
      {"overhead below 10 counts as 10", clockLimits(10000, 0, 1, 100000, 3), 5, 0, 9981, 9981},
      {"middle game", clockLimits(60000, 0, 100, 1000000, 10), 20, 0, 1422, 9008},
      {"opening moves weigh more", clockLimits(60000, 0, 100, 1000000, 10), 0, 0, 1790, 10969},
      {"turn time caps, default horizon", clockLimits(180000, 2000, 0, 30000, 10), 4, 4, 10181, 30000},
      {"increment below overhead drains to zero", clockLimits(100, 0, 50, 100000, 10), 30, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimeManager tm;
    tm.initTime(c.limits, c.ply, c.openingBase);
    EXPECT_EQ(tm.startTime, 1000);
    EXPECT_EQ(tm.optimumTime, c.optimum);
    EXPECT_EQ(tm.maximumTime, c.maximum);
  }
}

TEST(InitTime, TurnTimeBelowTimeOnlyShrinks) {
  TimeManager tm;
  tm.initTime(clockLimits(1000000, 0, 2, 700, 10), 50, 0);
  EXPECT_LE(tm.optimumTime, 700);
  EXPECT_LE(tm.maximumTime, 700);
  // Guards against meeting the two bounds above by falling to the floor of 1.
  EXPECT_GT(tm.optimumTime, 1);
}

TEST(InitTime, ExtremeInputsStayBounded) {
  TimeManager tm;
  // Time plus increment already exceeds a 32-bit int here, so sums made in int would overflow. The
  // second call drops the overhead to get large budgets instead of exhausted ones.
  tm.initTime(clockLimits(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX), 0, 0);
  EXPECT_GE(tm.optimumTime, 1);
  tm.initTime(clockLimits(INT_MAX, INT_MAX, 200, INT_MAX, 0), 390, 0);
  EXPECT_GE(tm.maximumTime, tm.optimumTime);
  EXPECT_LE(tm.maximumTime, INT_MAX);
}

TEST(MoveImportance, FallsWithPlyButNeverReachesZero) {
  EXPECT_GT(moveImportance(0), moveImportance(64));
  EXPECT_GT(moveImportance(64), moveImportance(200));
  EXPECT_GT(moveImportance(1000000), 0.0);
}

TEST(CheckTime, StopDecisions) {
  // The clock stops short of the maximum by a margin: 10 ms of 400 and 25 ms of 1000, a fortieth
  // in both. A move time has no margin and stops at exactly 2000. callsCnt is the node budget /
  // 1024, so 500 gives 0 and 5000 gives 4, and it never exceeds CHECK_TIME_INTERVAL.
  struct Case {
    const char* name;
    int depth, moveTime, infinite;
    uint64_t nodes;
    int maximumTime, elapsed;
    uint64_t nodeSum;
    bool stop;
    int callsCnt;
  } cases[] = {
      {"clock: before the margin", 0, 0, 0, 0, 400, 390, 0, false, CHECK_TIME_INTERVAL},
      {"clock: past the margin", 0, 0, 0, 0, 400, 391, 0, true, CHECK_TIME_INTERVAL},
      {"1 s: the margin grows with the turn", 0, 0, 0, 0, 1000, 975, 0, false, CHECK_TIME_INTERVAL},
      {"1 s: past the larger margin", 0, 0, 0, 0, 1000, 976, 0, true, CHECK_TIME_INTERVAL},
      {"no time: first check stops", 0, 0, 0, 0, 1, 0, 0, true, CHECK_TIME_INTERVAL},
      {"move time ignores the maximum", 0, 2000, 0, 0, 1, 1999, 0, false, CHECK_TIME_INTERVAL},
      {"move time reached", 0, 2000, 0, 0, 1, 2000, 0, true, CHECK_TIME_INTERVAL},
      {"move time and nodes: nodes still count", 0, 2000, 0, 600, 1, 5, 600, true, 0},
      {"depth limit only: never", 12, 0, 0, 0, 1, 1000000, 0, false, CHECK_TIME_INTERVAL},
      {"infinite: never", 0, 0, 1, 0, 1, 1000000, 0, false, CHECK_TIME_INTERVAL},
      {"nodes beside a clock: the clock still stops", 0, 0, 0, 5000, 500, 491, 10, true, 4},
      {"nodes beside a clock: so do the nodes", 0, 0, 0, 5000, 500, 5, 5000, true, 4},
      {"500 nodes: check every node", 0, 0, 0, 500, 1, 0, 499, false, 0},
      {"500 nodes reached", 0, 0, 0, 500, 1, 0, 500, true, 0},
      {"5000 nodes: every 4", 0, 0, 0, 5000, 1, 0, 0, false, 4},
      {"large budget: the usual countdown", 0, 0, 0, uint64_t(1) << 40, 1, 0, 0, false, CHECK_TIME_INTERVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchLimits limits;
    limits.depth = c.depth;
    limits.moveTime = c.moveTime;
    limits.infinite = c.infinite;
    // Node cases with a maximum of 1 get no clock. That is why 499 of 500 nodes at elapsed 0 goes
    // on, while "no time" stops with the same maximum and elapsed time.
    limits.nodes = c.nodes;
    // A node budget runs beside the clock when a time is given as well.
    if (c.nodes && c.maximumTime > 1) limits.time = limits.turnTime = c.maximumTime;
    TimeManager tm;
    tm.maximumTime = c.maximumTime;
    const TimeCheck check = checkTime(limits, tm, c.elapsed, c.nodeSum);
    EXPECT_EQ(check.stop, c.stop);
    EXPECT_EQ(check.callsCnt, c.callsCnt);
  }
}

TEST(IterationTimeTest, LimitFromStabilityAndScore) {
  TimeManager tm;
  tm.optimumTime = 608;  // the limit then equals instability / timeReduction
  // The score part of the limit is 357 for a steady score, 476 after a fail low (357 + 119), and
  // is held between 229 and 715. It is then multiplied by 1 + 1.5 for the best move changes (715 *
  // 2.5 = 1787.5) or by the root of the previous reduction (715 * 2 = 1430). One step of reduction
  // gives 715 / 1.3 = 550, three give about 325.4. Reaching the limit exactly does not stop.
  struct Case {
    const char* name;
    IterationState state;
    double elapsed;
    bool stop;
    double timeReduction;
  } cases[] = {
      {"improvement capped at 715", {0, 32001, false, 0, 3, 1, 1.0}, 715, false, 1.0},
      {"just past the limit", {0, 32001, false, 0, 3, 1, 1.0}, 715.5, true, 1.0},
      {"failed low adds 119", {100, 100, true, 0, 3, 1, 1.0}, 476, false, 1.0},
      {"failed low, past", {100, 100, true, 0, 3, 1, 1.0}, 477, true, 1.0},
      {"rising score floors at 229", {1000, 0, false, 0, 3, 1, 1.0}, 230, true, 1.0},
      {"best move changes stretch", {0, 32001, false, 1.5, 3, 1, 1.0}, 1787, false, 1.0},
      {"previous reduction counts by its root", {0, 32001, false, 0, 3, 1, 4.0}, 1430, false, 1.0},
      {"depth 7 after best at 2: one step", {0, 32001, false, 0, 7, 2, 1.0}, 551, true, 1.3},
      {"depth 12 after best at 2: three steps", {0, 32001, false, 0, 12, 2, 1.0}, 325, false, 1.3 * 1.3 * 1.3},
      {"depth 6 after best at 2: none", {0, 32001, false, 0, 6, 2, 1.0}, 715, false, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IterationDecision d = iterationTimeTest(tm, c.elapsed, c.state);
    EXPECT_EQ(d.stop, c.stop);
    EXPECT_DOUBLE_EQ(d.timeReduction, c.timeReduction);
  }
}

TEST(Clock, NowIsSteady) {
  const int64_t a = now(), b = now();
  // Equal values are fine, since both calls may fall within one tick.
  EXPECT_LE(a, b);
}

}  // namespace
}  // namespace tavlik
