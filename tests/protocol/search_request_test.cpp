#include "protocol/search_request.h"

#include <gtest/gtest.h>

#include <climits>

#include "protocol/engine.h"
#include "search/thread.h"
#include "support/search_environment.h"

namespace tavlik {
namespace {

// Extreme clock settings (any 32-bit value can arrive through INFO) give a
// budget of no time, never one that wrapped around.
TEST(MoveRequestLimits, ExtremeClocksGiveNoTime) {
  struct Case {
    int timeLeft, timeoutMatch, timeoutTurn;
    int time, turnTime;
  } cases[] = {
      {INT_MIN, 0, 0, 0, 0},
      {INT_MIN, INT_MIN, INT_MIN, 0, 0},
      {5, 1000, 0, 0, 0},
      {INT_MAX, 0, 0, INT_MAX - 10, INT_MAX - 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timeLeft << " " << c.timeoutMatch << " " << c.timeoutTurn);
    Engine engine(test::testSearch(), "", -1);
    engine.timeLeft = c.timeLeft;
    engine.timeoutMatch = c.timeoutMatch;
    engine.timeoutTurn = c.timeoutTurn;
    const SearchLimits limits = moveRequestLimits(engine);
    EXPECT_EQ(limits.time, c.time);
    EXPECT_EQ(limits.turnTime, c.turnTime);
  }
}

}  // namespace
}  // namespace tavlik
