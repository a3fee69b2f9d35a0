#include "search/score.h"

#include <gtest/gtest.h>

namespace tavlik {
namespace {

TEST(ScoreScale, ThreatResultBecomesNodeValue) {
  struct Case {
    int h, ply, value;
  } cases[] = {
      {1, 1, 31999},    // own five on the board at the root
      {-1, 3, -31997},  // opponent's five on the board at ply 3
      {5, 4, 31992},    // five four plies later, seen at ply 4: on the board at ply 8
      {-6, 10, -31985},
      {0, 7, VALUE_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h " << c.h << " ply " << c.ply);
    EXPECT_EQ(valueFromThreat(c.h, c.ply), c.value);
  }
  // A five |h| - 1 plies on from ply p stands at ply p + |h| - 1.
  EXPECT_EQ(valueFromThreat(5, 4), winAt(4 + 5 - 1));
  EXPECT_EQ(valueFromThreat(-6, 10), lossAt(10 + 6 - 1));
}

TEST(ScoreScale, ProvenRangeStartsAt31600) {
  EXPECT_TRUE(isWin(31600));
  EXPECT_FALSE(isWin(31599));
  EXPECT_TRUE(isLoss(-31600));
  EXPECT_FALSE(isLoss(-31599));
  EXPECT_TRUE(isProven(winAt(MAX_PLY)));
  EXPECT_TRUE(isProven(lossAt(MAX_PLY)));
}

TEST(ScoreScale, OnlyMovesWithColourAreReal) {
  EXPECT_FALSE(isRealMove(MOVE_NONE));
  EXPECT_FALSE(isRealMove(MOVE_NULL));
  EXPECT_TRUE(isRealMove(makeMove(0, COLOUR_O)));
  EXPECT_TRUE(isRealMove(makeMove(makeSquare(7, 7), COLOUR_X)));
}

}  // namespace
}  // namespace tavlik
