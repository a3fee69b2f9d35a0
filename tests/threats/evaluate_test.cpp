#include "threats/evaluate.h"

#include <gtest/gtest.h>

#include "support/board_fixture.h"
#include "threats/threat_fixtures.h"
#include "threats/threat_reading.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {
using test::usePatternTables;

TEST(Evaluate, EmptyBoardIsZero) {
  usePatternTables();
  for (int size : {15, 20})
    for (Colour black : COLOURS)
      for (Colour side : {Colour::O, Colour::X}) {
        Position pos(size, size);
        pos.reset(black);
        pos.setSideToMove(side);
        EXPECT_EQ(evaluate(pos), 0) << size << " Black " << colourChar(black) << ", " << colourChar(side) << " to move";
      }
}

// A lone Black stone on the centre of 15 x 15: no square reaches class 2, so
// the value is the accumulator alone, 7 x (4 x 142) + 806, scaled by 4 / 32
// and truncated: 597 for X, whichever side moves.
TEST(Evaluate, LoneStoneIsItsStoneScoreAndPositionalValue) {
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
  EXPECT_EQ(evaluate(*pos), -597);
  pos->setSideToMove(Colour::X);
  EXPECT_EQ(evaluate(*pos), 597);
}

// Weighted class counts plus the accumulator, without the forbidden-point term.
int classTerm(const Position& pos) {
  int v = pos.state().score;
  const bool white = !pos.blackToMove();
  for (int k = CLASS_THREE_TWO; k <= CLASS_FIVE_POINT; ++k) {
    const bool xMoves = pos.sideToMove() == Colour::X;
    v += (xMoves ? MOVER_CLASS_WEIGHT : WAITING_CLASS_WEIGHT)[white][k - 2] * pos.classCount(Colour::X, k);
    v -= (xMoves ? WAITING_CLASS_WEIGHT : MOVER_CLASS_WEIGHT)[white][k - 2] * pos.classCount(Colour::O, k);
  }
  return v;
}

// Black's overline point (4, 5): White's lines through it are a four (the
// column) and three empty lines (kind 1), 4 x 402 in all, which counts for
// White when White is to move and not otherwise.
TEST(Evaluate, ForbiddenPointCountsForWhiteToMove) {
  const char* drawing = test::WHITE_FOUR_THROUGH_FORBIDDEN;
  auto white = test::build({drawing, Colour::X, Colour::O});
  ASSERT_EQ(forbiddenTotal(*white), 1);
  EXPECT_EQ(evaluate(*white), -(4 * (classTerm(*white) - 4 * FORBIDDEN_FOUR_LINE_VALUE) / 32));
  auto black = test::build({drawing, Colour::X, Colour::X});
  EXPECT_EQ(evaluate(*black), 4 * classTerm(*black) / 32);
  // The terms the weight tuner reads show the same counts, for the mover.
  const EvalTerms whiteTerms = evaluationTerms(*white), blackTerms = evaluationTerms(*black);
  EXPECT_EQ(whiteTerms.forbidden[0], 4);
  EXPECT_EQ(whiteTerms.forbidden[1] + whiteTerms.forbidden[2] + blackTerms.forbidden[0], 0);
  EXPECT_EQ(whiteTerms.score, -white->state().score);
  EXPECT_EQ(whiteTerms.mover[CLASS_FOUR - 2], white->classCount(Colour::O, CLASS_FOUR));
  EXPECT_EQ(blackTerms.waiting[CLASS_FOUR - 2], white->classCount(Colour::O, CLASS_FOUR));
}

}  // namespace
}  // namespace tavlik
