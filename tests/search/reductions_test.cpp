/*
 * Checks the late-move reduction tables and the move count limits against fixed numbers.
 * initReductions fills the tables from a caution factor and reduction() then reads them, so each
 * table test sets its factor first and the fixture puts the default back afterwards.
 * moveCountLimit is tested without that setup.
 */
#include "search/reductions.h"

#include <gtest/gtest.h>

namespace tavlik {
namespace {

class ReductionsTest : public testing::Test {
 protected:
  void TearDown() override { initReductions(CAUTION_FACTOR_DEFAULT); }  // the tables are process-wide
};

TEST_F(ReductionsTest, TablesForDefaultFactor) {
  initReductions(2);
  struct Case {
    bool pv, improving;
    // Taking r(8, 8) = 2: a non-PV node that is not improving adds one and gets 3, while a PV node
    // takes two off, stops at 0 and gets no such extra.
    int depth, moveCount, r;
  } cases[] = {
      // r(8, 8) = 2
      {false, true, 8, 8, 2},
      {false, false, 8, 8, 3},
      {true, false, 8, 8, 0},
      // r(20, 40) = 5
      {false, true, 20, 40, 5},
      {false, false, 20, 40, 6},
      {true, true, 20, 40, 3},
      // move count 1
      {false, false, 12, 1, 1},
      {false, true, 12, 1, 0},
      {true, false, 12, 1, 0},
      // row 0 and column 0
      {false, false, 0, 30, 0},
      {false, false, 30, 0, 0},
      {true, true, 0, 0, 0},
      // depth 1: ln 1 = 0
      {false, false, 1, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.pv ? "pv" : "non-pv") << " improving " << c.improving << " d " << c.depth
                                    << " m " << c.moveCount);
    EXPECT_EQ(reduction(c.pv, c.improving, c.depth, c.moveCount), c.r);
  }
}

TEST_F(ReductionsTest, IndicesClampTo63) {
  initReductions(2);
  for (bool pv : {false, true}) {
    EXPECT_EQ(reduction(pv, false, 200, 500), reduction(pv, false, 63, 63));
    EXPECT_EQ(reduction(pv, true, 63, 64), reduction(pv, true, 63, 63));
    // A negative depth lands on row 0, which holds no reduction.
    EXPECT_EQ(reduction(pv, false, -5, 10), 0);
  }
}

TEST_F(ReductionsTest, CautionFactorScalesReductions) {
  // k = 1.5 for f = 4: 1.5 ln 63 ln 63 = 25.75; k = 0.2517 for f = 0: 4.32.
  initReductions(4);
  // 25.75 rounds to 26 and 4.32 to 4; the PV entry is again two lower, 4 - 2 = 2.
  EXPECT_EQ(reduction(false, true, 63, 63), 26);
  initReductions(9);  // out of range: clamped to 4
  EXPECT_EQ(reduction(false, true, 63, 63), 26);
  initReductions(0);
  EXPECT_EQ(reduction(false, true, 63, 63), 4);
  EXPECT_EQ(reduction(true, true, 63, 63), 2);
}

TEST(MoveCountLimits, ByImprovingAndDepth) {
  EXPECT_EQ(moveCountLimit(false, 0), 0);
  EXPECT_EQ(moveCountLimit(false, 6), 6);
  EXPECT_EQ(moveCountLimit(true, 6), 11);
  EXPECT_EQ(moveCountLimit(true, 15), 42);
  // The limit has stopped growing by depth 15, so depth 40 gives the same 42.
  EXPECT_EQ(moveCountLimit(true, 40), 42);
  EXPECT_EQ(moveCountLimit(false, 40), 18);
}

}  // namespace
}  // namespace tavlik
