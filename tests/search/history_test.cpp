#include "search/history.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace tavlik {
namespace {

TEST(Gravity, UpdateTable) {
  struct Case {
    int divisor, start, bonus, expected;
  } cases[] = {
      {324, 0, 10, 320},
      {324, 10368, 100, 10368},    // the fixed point 32 x 324
      {324, -10368, -100, -10368},
      {324, -1000, 1, -965},       // -1000 + 32 + 3: the division truncates toward zero
      {324, 1000, -1, 965},
      {324, -500, -50, -2023},
      {324, 100, 323, 100 + 10336 - 99},
      {324, 100, 324, 100},        // bonuses above 323 change nothing
      {324, 100, -324, 100},
      {936, 1000, 323, 1000 + 10336 - 345},
      {936, 29952, 323, 29952},    // the fixed point 32 x 936
      {936, 0, -10, -320},
      {936, 5, 400, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "D " << c.divisor << " e " << c.start << " b " << c.bonus);
    int16_t e = int16_t(c.start);
    if (c.divisor == 324)
      updateHistory(e, c.bonus);
    else
      gravityUpdate<CONTINUATION_DIVISOR>(e, c.bonus);
    EXPECT_EQ(e, c.expected);
  }
}

TEST(Gravity, RandomBonusesStayWithinTheirBound) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> bonus(-323, 323);
  int16_t main = 0, continuation = 0;
  for (int i = 0; i < 20000; ++i) {
    const int b = i % 2000 < 1000 ? std::abs(bonus(rng)) : bonus(rng);  // long one-sided runs too
    updateHistory(main, b);
    gravityUpdate<CONTINUATION_DIVISOR>(continuation, b);
    ASSERT_LE(std::abs(main), 32 * 324);
    ASSERT_LE(std::abs(continuation), 32 * 936);
  }
}

class StatsTest : public testing::Test {
 protected:
  StatsTest() : stats(std::make_unique<SearchStats>()), stack(STACK_SIZE) {}

  // Entry at `ply` (root = 1), with the sentinels in front of the root.
  StackEntry* at(int ply) { return &stack[STACK_SENTINELS + ply - 1]; }
  // Play `m` at `ply`: the entry points at m's continuation row.
  void play(int ply, Move m) {
    at(ply)->currentMove = m;
    at(ply)->continuationHistory = isRealMove(m) ? stats->rowFor(m) : nullptr;
  }

  std::unique_ptr<SearchStats> stats;
  std::vector<StackEntry> stack;
};

const Move A = makeMove(makeSquare(1, 1), COLOUR_X);
const Move B = makeMove(makeSquare(2, 2), COLOUR_O);
const Move C = makeMove(makeSquare(3, 3), COLOUR_X);
const Move D = makeMove(makeSquare(4, 4), COLOUR_O);
const Move E = makeMove(makeSquare(5, 5), COLOUR_X);
const Move F = makeMove(makeSquare(6, 6), COLOUR_O);
const Move TARGET = makeMove(makeSquare(9, 9), COLOUR_X);

TEST_F(StatsTest, ContinuationUpdatesRowsOneTwoFourAndHalfBonusAtSix) {
  const Move line[] = {A, B, C, D, E, F};
  for (int i = 0; i < 6; ++i) play(i + 1, line[i]);
  StackEntry* s = at(7);

  struct Case {
    int bonus;
    int16_t rowA, rowB, rowC, rowD, rowE, rowF;  // rows 6, 5, 4, 3, 2, 1 plies back
  } cases[] = {
      {100, 1600, 0, 3200, 0, 3200, 3200},
      {400, 6400, 0, 0, 0, 0, 0},  // too large for rows 1, 2, 4; half of it still fits row 6
      {648, 0, 0, 0, 0, 0, 0},     // half is 324: nothing changes
      {-7, -96, 0, -224, 0, -224, -224},  // -7 / 2 truncates to -3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bonus " << c.bonus);
    stats->clear();
    updateContinuation(s, TARGET, c.bonus);
    EXPECT_EQ((*stats->rowFor(A))[TARGET], c.rowA);
    EXPECT_EQ((*stats->rowFor(B))[TARGET], c.rowB);
    EXPECT_EQ((*stats->rowFor(C))[TARGET], c.rowC);
    EXPECT_EQ((*stats->rowFor(D))[TARGET], c.rowD);
    EXPECT_EQ((*stats->rowFor(E))[TARGET], c.rowE);
    EXPECT_EQ((*stats->rowFor(F))[TARGET], c.rowF);
  }
}

TEST_F(StatsTest, ContinuationSkipsEntriesWithoutRow) {
  // Root at ply 2: entries in front of it (sentinels) and the null move have no row.
  play(1, MOVE_NULL);
  updateContinuation(at(2), TARGET, 50);
  updateContinuation(at(1), TARGET, 50);
  int touched = 0;
  for (int row = 0; row < HISTORY_SIZE; ++row) touched += stats->continuation[row].score[moveIndex(TARGET)] != 0;
  EXPECT_EQ(touched, 0);
}

TEST_F(StatsTest, QuietStatsRewardBestAndPenaliseOthers) {
  play(1, A);
  play(2, B);
  StackEntry* s = at(3);
  const Move others[] = {D, E, MOVE_NULL};
  updateQuietStats(*stats, s, C, others, 3, 16);

  EXPECT_EQ(s->killer, C);
  EXPECT_EQ(stats->history(C), 512);
  EXPECT_EQ(stats->history(D), -512);
  EXPECT_EQ(stats->history(E), -512);
  EXPECT_EQ(stats->counterMove(B), C);
  EXPECT_EQ((*stats->rowFor(B))[C], 512);
  EXPECT_EQ((*stats->rowFor(A))[C], 512);
  EXPECT_EQ((*stats->rowFor(B))[E], -512);
  // The null move in the list touches only its own main-history slot.
  EXPECT_EQ(stats->history(MOVE_NULL), -512);
  EXPECT_EQ((*stats->rowFor(B))[MOVE_NULL], 0);
}

TEST_F(StatsTest, QuietStatsAfterNullMoveRecordNoCounterMove) {
  play(1, A);
  play(2, MOVE_NULL);
  updateQuietStats(*stats, at(3), C, nullptr, 0, 10);
  for (Move m : {MOVE_NULL, MOVE_NONE}) EXPECT_EQ(stats->counterMove(m), MOVE_NONE);
  EXPECT_EQ((*stats->rowFor(A))[C], 320);  // two plies back still has its row
}

TEST_F(StatsTest, ColoursHaveSeparateSlots) {
  const Square sq = makeSquare(7, 7);
  updateQuietStats(*stats, at(1), makeMove(sq, COLOUR_X), nullptr, 0, 10);
  EXPECT_EQ(stats->history(makeMove(sq, COLOUR_X)), 320);
  EXPECT_EQ(stats->history(makeMove(sq, COLOUR_O)), 0);
  EXPECT_EQ(moveIndex(makeMove(sq, COLOUR_X)), sq + 1024);
}

TEST_F(StatsTest, ClearZeroesEveryTable) {
  play(1, A);
  updateQuietStats(*stats, at(2), C, &D, 1, 10);
  stats->clear();
  EXPECT_EQ(stats->history(C), 0);
  EXPECT_EQ(stats->counterMove(A), MOVE_NONE);
  EXPECT_EQ((*stats->rowFor(A))[C], 0);
}

}  // namespace
}  // namespace tavlik
