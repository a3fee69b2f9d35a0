#include "threats/evaluate.h"

#include <gtest/gtest.h>

#include "support/board_fixture.h"
#include "threats/threat_fixtures.h"
#include "threats/threat_reading.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {
using test::usePatternTables;

TEST(Evaluate, EmptyBoardIsTheTempo) {
  usePatternTables();
  for (int size : {15, 20})
    for (Colour black : COLOURS)
      for (Colour side : {Colour::O, Colour::X}) {
        Position pos(size, size);
        pos.reset(black);
        pos.setSideToMove(side);
        EXPECT_EQ(evaluate(pos), TEMPO) << size << " Black " << colourChar(black) << ", " << colourChar(side) << " to move";
      }
}

// A lone Black stone on the centre of 15 x 15: no square reaches class 2, so
// the value is the accumulator alone. The stone adds 14 x (4 x 142) + 806 =
// 8758, of which a quarter counts while O has not answered: 8758 - 6568 =
// 2190, scaled by 4 / 32 and truncated, 273 for X, whichever side moves,
// and the side to move's tempo. Once O has passed, the whole stone counts: 1094.
TEST(Evaluate, LoneStoneCountsAQuarterUntilTheOtherSideHasMoved) {
  auto pos = test::build({R"(
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . X . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .
       . . . . . . . . . . . . . . .)",
                             Colour::X, Colour::O});
  EXPECT_EQ(evaluate(*pos), -273 + TEMPO);
  pos->setSideToMove(Colour::X);
  EXPECT_EQ(evaluate(*pos), 273 + TEMPO);
  pos->setSideToMove(Colour::O);
  pos->makeNullMove();
  EXPECT_EQ(evaluate(*pos), 1094 + TEMPO);
}

// Weighted class counts under one set of weights.
int classTerm(const Position& pos, const EvalWeights& w) {
  int v = 0;
  const bool white = !pos.blackToMove();
  for (int k = CLASS_THREE_TWO; k <= CLASS_FIVE_POINT; ++k) {
    const bool xMoves = pos.sideToMove() == Colour::X;
    v += (xMoves ? w.mover : w.waiting)[white][k - 2] * pos.classCount(Colour::X, k);
    v -= (xMoves ? w.waiting : w.mover)[white][k - 2] * pos.classCount(Colour::O, k);
  }
  return v;
}

// The accumulator for X with a quarter of its last stone.
int credited(const Position& pos) { return pos.state().score - 3 * pos.state().lastStone / 4; }

// The value for X before scaling: the credited accumulator and each set's
// class term, less `fourLines` of White's four lines through Black's (X's)
// forbidden squares, blended by the stones on the board.
int unscaled(const Position& pos, int fourLines) {
  const int phase = phaseOf(pos.stoneCount());
  const int early = classTerm(pos, EARLY_WEIGHTS) - fourLines * EARLY_WEIGHTS.forbidden[0];
  const int late = classTerm(pos, LATE_WEIGHTS) - fourLines * LATE_WEIGHTS.forbidden[0];
  return credited(pos) + early * (PHASE_SPAN - phase) / PHASE_SPAN + late * phase / PHASE_SPAN;
}

TEST(Evaluate, WeightsBlendFromEarlyToLateByStones) {
  const int cases[][2] = {{0, 0}, {PHASE_START, 0}, {PHASE_START + 1, 1}, {PHASE_START + 30, 30},
                          {PHASE_START + PHASE_SPAN, PHASE_SPAN}, {225, PHASE_SPAN}, {400, PHASE_SPAN}};
  for (const auto& [stones, phase] : cases) EXPECT_EQ(phaseOf(stones), phase) << stones << " stones";
}

// Black's overline point (4, 5): White's lines through it are a four (the
// column) and three empty lines (kind 1), four four lines in all, which count
// for White when White is to move and not otherwise. Eleven stones: both sets
// of weights take part.
TEST(Evaluate, ForbiddenPointCountsForWhiteToMove) {
  const char* drawing = test::WHITE_FOUR_THROUGH_FORBIDDEN;
  auto white = test::build({drawing, Colour::X, Colour::O});
  ASSERT_EQ(forbiddenTotal(*white), 1);
  ASSERT_EQ(phaseOf(white->stoneCount()), 1);
  EXPECT_EQ(evaluate(*white), -(4 * unscaled(*white, 4) / 32) + TEMPO);
  auto black = test::build({drawing, Colour::X, Colour::X});
  EXPECT_EQ(evaluate(*black), 4 * unscaled(*black, 0) / 32 + TEMPO);
  // The terms the weight tuner reads show the same counts, for the mover.
  const EvalTerms whiteTerms = evaluationTerms(*white), blackTerms = evaluationTerms(*black);
  EXPECT_EQ(whiteTerms.forbidden[0], 4);
  EXPECT_EQ(whiteTerms.forbidden[1] + whiteTerms.forbidden[2] + blackTerms.forbidden[0], 0);
  EXPECT_EQ(whiteTerms.score, -credited(*white));
  EXPECT_EQ(whiteTerms.phase, 1);
  EXPECT_EQ(whiteTerms.mover[CLASS_FOUR - 2], white->classCount(Colour::O, CLASS_FOUR));
  EXPECT_EQ(blackTerms.waiting[CLASS_FOUR - 2], white->classCount(Colour::O, CLASS_FOUR));
}

}  // namespace
}  // namespace tavlik
