// The limits of a move request from the INFO time settings, in every
// combination of turn limit, match time, time left and increment: the budget
// the search gives itself never passes the turn limit nor the time left, and
// a turn limit of 0 under a match clock asks for the minimal search.
#include "protocol/search_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "protocol/capture.h"
#include "protocol/engine.h"
#include "search/timeman.h"
#include "support/search_environment.h"

namespace tavlik {
namespace {

constexpr int NONE = -1;  // a setting the front end never sent
constexpr int LIMIT_MARGIN = 10;

struct TimeSettings {
  int turn, match, left, increment;
};

std::string describe(const TimeSettings& t) {
  auto v = [](int x) { return x == NONE ? std::string("absent") : std::to_string(x); };
  return "turn " + v(t.turn) + ", match " + v(t.match) + ", left " + v(t.left) + ", increment " +
         std::to_string(t.increment);
}

// The limits of a move request on a 15 x 15 board with `stones` stones, and
// the budget the main search computes from them.
struct Plan {
  SearchLimits limits;
  TimeManager tm;
};

Plan plan(const TimeSettings& t, int stones) {
  Engine engine(test::testSearch(), "", -1);
  engine.position = std::make_unique<Position>(15, 15);
  for (int i = 0; i < stones; ++i) engine.position->makeMove(makeMove(makeSquare(i % 15, (i / 15) * 5 + i % 2), COLOUR_X));
  if (t.turn != NONE) {
    engine.timeoutTurn = t.turn;
    engine.timeoutTurnGiven = true;
  }
  if (t.match != NONE) {
    engine.timeoutMatch = t.match;
    engine.timeoutMatchGiven = true;
  }
  if (t.left != NONE) {
    engine.timeLeft = t.left;
    engine.timeLeftGiven = true;
  }
  engine.timeIncrement = t.increment;
  Plan p;
  p.limits = moveRequestLimits(engine);
  SearchLimits planned = p.limits;
  planned.movesToGo = movesToGoFor(225 - stones);
  p.tm.initTime(planned, stones, 0);
  return p;
}

TEST(MoveRequestLimits, TheTurnLimitAndTheTimeLeftAreHardBounds) {
  test::WorkDirectory dir;
  const int turns[] = {NONE, 0, 300, 1000000};
  const int matches[] = {NONE, 0, 100000000};
  const int lefts[] = {NONE, 0, 50, 900, 10000000};
  const int increments[] = {0, 5000};
  for (int turn : turns)
    for (int match : matches)
      for (int left : lefts)
        for (int increment : increments)
          for (int stones : {0, 40}) {
            const TimeSettings t{turn, match, left, increment};
            SCOPED_TRACE(describe(t) + ", stones " + std::to_string(stones));
            const Plan p = plan(t, stones);
            // TIMEOUT_MATCH 0 says the match has no limit: a time left is then no clock.
            const bool matchClock = match > 0 || (left != NONE && match == NONE);
            const bool turnLimit = turn > 0;

            if (!matchClock && !turnLimit) {
              // Analysis: no clock at all, the search runs to MAX_DEPTH.
              EXPECT_EQ(p.limits.depth, 28);
              continue;
            }
            const bool fastAsked = matchClock && (turn == 0 || left == 0);
            if (fastAsked) EXPECT_EQ(p.limits.depth, 1) << "as fast as possible: the minimal search";
            if (p.limits.depth != 0) {
              // The minimal search: one iteration, no clock needed.
              EXPECT_EQ(p.limits.depth, 1);
              continue;
            }
            // The clock decides, and the node budget cannot switch it off.
            EXPECT_FALSE(p.limits.fixedBudget());
            int bound = INT_MAX;
            if (turnLimit) bound = std::min(bound, turn - LIMIT_MARGIN);
            if (left != NONE && matchClock) {
              bound = std::min(bound, left - LIMIT_MARGIN);
            } else if (match > 0) {
              bound = std::min(bound, match - LIMIT_MARGIN);
            }
            EXPECT_LE(p.tm.maximumTime, bound);
            EXPECT_LE(p.tm.optimumTime, p.tm.maximumTime);
            EXPECT_GE(p.tm.maximumTime, 30);
            // At the maximum the running search is stopped.
            EXPECT_TRUE(checkTime(p.limits, p.tm, p.tm.maximumTime, 0).stop);
          }
}

TEST(MoveRequestLimits, CasesFromManagers) {
  test::WorkDirectory dir;
  // The match clock sent first, the time left only later (or never): the
  // turn limit holds.
  Plan p = plan({300, 100000000, NONE, 0}, 10);
  EXPECT_EQ(p.limits.depth, 0);
  EXPECT_EQ(p.limits.turnTime, 290);
  EXPECT_LE(p.tm.maximumTime, 290);
  // A turn limit without a match clock is the whole budget of the move.
  p = plan({5000, NONE, NONE, 0}, 10);
  EXPECT_EQ(p.limits.turnTime, 4990);
  EXPECT_EQ(p.tm.maximumTime, 4990);
  // TIMEOUT_TURN 0 without any match clock: analysis, as before.
  p = plan({0, 0, NONE, 0}, 10);
  EXPECT_EQ(p.limits.depth, 28);
  // TIMEOUT_TURN 0 with a match clock: the minimal search.
  p = plan({0, 180000, 180000, 0}, 10);
  EXPECT_EQ(p.limits.depth, 1);
  // Only a match clock: the time left decides, spread over the moves to come.
  p = plan({NONE, 180000, 60000, 0}, 10);
  EXPECT_EQ(p.limits.depth, 0);
  EXPECT_LT(p.tm.maximumTime, 59990);
  EXPECT_GT(p.tm.maximumTime, 30);
}

TEST(MoveRequestLimits, TheClockRunsFromTheCommandsArrival) {
  test::WorkDirectory dir;
  Engine engine(test::testSearch(), "", -1);
  engine.timeoutTurn = 1000;
  engine.timeoutTurnGiven = true;
  engine.commandArrival = now() - 400;
  EXPECT_EQ(moveRequestLimits(engine).startTime, engine.commandArrival);
}

}  // namespace
}  // namespace tavlik
