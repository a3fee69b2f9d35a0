/*
 * Runs fixed-depth searches on drawn positions and checks the chosen move, the value, or both. The
 * positions go from an immediate five through a forced block, longer wins and a forbidden square
 * to a board with one empty square left. All searches share one process-wide search object, whose
 * transposition table is cleared before each test. Wins are scored by distance: a five standing at
 * ply p is worth 32000 - p, with the root at ply 1. The last test covers how such values are
 * printed.
 */
#include "search/search.h"

#include <gtest/gtest.h>

#include "search/thread.h"
#include "search/tt.h"
#include "support/board_fixture.h"
#include "support/search_environment.h"
#include "protocol/search_report.h"

namespace tavlik {
namespace {
using test::at, test::boardFromText, test::boardToText;

class SearchTest : public ::testing::Test {
 protected:
  // Entries left by an earlier test could otherwise change the value or the line found here,
  // making results depend on test order.
  void SetUp() override { test::testSearch().tt.clear(); }

  static FixedDepthResult run(const Position& pos, int depth) { return searchFixedDepth(test::testSearch(), pos, depth); }
};

TEST_F(SearchTest, PlaysTheFiveAndScoresItOnePlyAway) {
  auto pos = boardFromText(R"(
    . . . . . . . . .
    . . . . . . . . .
    . . X X X X . . .
    . . . . . . . . .
    . O O O . O . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)",
                           {.black = Colour::X, .toMove = Colour::X});
  const FixedDepthResult r = run(*pos, 3);
  ASSERT_FALSE(r.pv.empty()) << boardToText(*pos);
  const Square s = squareOf(r.pv[0]);
  EXPECT_TRUE(s == at(1, 2) || s == at(6, 2)) << boardToText(*pos);
  // The root is ply 1, so the position after its move is ply 2 and the value is 31998.
  EXPECT_EQ(r.value, winAt(2));  // the five stands after the root move
}

TEST_F(SearchTest, BlocksTheOpponentsFour) {
  // O (White) threatens to complete XXXX at the right end; X has nothing.
  auto pos = boardFromText(R"(
    . . . . . . . . .
    . . . . . . . . .
    # O O O O . . . .
    . . . . . . . . .
    . . X . . . . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)",
                           {.black = Colour::X, .toMove = Colour::X});
  const FixedDepthResult r = run(*pos, 4);
  ASSERT_FALSE(r.pv.empty()) << boardToText(*pos);
  // White's stones fill columns 1 to 4 of row 2 and column 0 is taken, so (5,2) is the one square
  // that completes the five.
  EXPECT_EQ(squareOf(r.pv[0]), at(5, 2)) << boardToText(*pos);
  EXPECT_FALSE(isLoss(r.value));
}

TEST_F(SearchTest, FindsTheFourThreeWin) {
  // White (X) plays (4,4): a four on row 4 and an open three on column 4.
  auto pos = boardFromText(R"(
    . . . . . . . . . . .
    . . . . . . . . . . .
    . . . . X . . . . . .
    . . . . X . . . . . .
    # X X X . . . . . . .
    . . . . . . . . . . .
    . . . . . . . O . . .
    . . . . . . . . O . .
    . . . . . . O . . . .
    . . . . . . . . . . O
    . . . . . . . . . O .)",
                           {.black = Colour::O, .toMove = Colour::X});
  // Five plies are just enough: X at (4,4), O forced to (5,4), X stretches column 4 to an open
  // four, O blocks one end, X completes the other.
  const FixedDepthResult r = run(*pos, 5);
  ASSERT_FALSE(r.pv.empty()) << boardToText(*pos);
  EXPECT_EQ(squareOf(r.pv[0]), at(4, 4)) << boardToText(*pos);
  EXPECT_TRUE(isWin(r.value)) << r.value;
}

TEST_F(SearchTest, BlackNeverPlaysItsForbiddenDoubleThree) {
  // (7,7) would make two open threes for Black: forbidden, though it is the
  // square that looks strongest.
  auto pos = boardFromText(R"(
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . X . . . . . . .
    . . . . . . . X . . . . . . .
    . . . . . X X . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . O . .
    . . . . . . . . . . . . . O .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .)",
                           {.black = Colour::X, .toMove = Colour::X});
  // Confirms first that the board really makes (7,7) forbidden; otherwise the checks below could
  // pass without testing the rule.
  ASSERT_EQ(pos->squareClass(at(7, 7), Colour::X), CLASS_FORBIDDEN) << boardToText(*pos);
  // SetUp runs once per test, so the table is not cleared by the fixture between these depths.
  for (int depth : {1, 4, 7}) {
    const FixedDepthResult r = run(*pos, depth);
    ASSERT_FALSE(r.pv.empty());
    EXPECT_NE(squareOf(r.pv[0]), at(7, 7)) << "depth " << depth;
  }
}

// Plays the principal variation out and checks that it ends with the
// winner's five exactly where the mate distance of the value says.
void expectWinningLine(const Position& start, const FixedDepthResult& r) {
  // A value counts as a win for the side to move in start, so r must come from a search of that
  // same position. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(isWin(r.value)) << r.value;
  Position pos(start.width(), start.height());
  pos.copyFrom(start);
  // For example, 31999 - 31996 = 3 moves.
  const int plies = winAt(1) - r.value;  // the five stands after this many moves
  // The line may be shorter than the mate distance, but never longer. The five is looked for only
  // when the line has full length.
  ASSERT_LE(int(r.pv.size()), plies);
  // Each move is rebuilt with the colour to move, so the replay alternates sides from start
  // whatever colour the line's entry carries.
  for (Move m : r.pv) pos.makeMove(makeMove(squareOf(m), pos.sideToMove()));
  if (int(r.pv.size()) == plies) {
    EXPECT_GT(pos.classCount(start.sideToMove(), CLASS_FIVE), 0) << boardToText(pos);
  }
}

TEST_F(SearchTest, FindsTheDoubleFourWithItsMateDistance) {
  // White (X) wins with the double four at (7,7): the five stands three
  // moves later.
  auto pos = boardFromText(R"(
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . O . . . . . . . . . . . .
    . . . X . . . . . . . . . . .
    . . . . X . . . . . . . . . .
    . . . . . X . . . . . . . . .
    . . . . . . . . . . O . . . .
    . . . . . . . . . X X X . O .
    . . . . . . . . . . . . . . .
    . . . O . . . . . . O . . . .
    . . . . . . . . . O . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .)",
                           {.black = Colour::O, .toMove = Colour::X});
  const FixedDepthResult r = run(*pos, 7);
  expectWinningLine(*pos, r);
  // (7,7) makes two fours with a gap, to be completed at (6,6) on the diagonal and at (8,7) on the
  // row. O can fill only one, so the five comes with the third move.
  EXPECT_EQ(winAt(1) - r.value, 3);
  EXPECT_EQ(squareOf(r.pv[0]), at(7, 7));
}

TEST_F(SearchTest, FullBoardIsADraw) {
  auto pos = boardFromText(R"(
    X O X O X
    X O X O X
    O X O X O
    O X O X O
    X O X O .)",
                           {.black = Colour::X, .toMove = Colour::X});
  // X can only fill (4,4), whose row, column and diagonal each contain an O, so no five arises.
  // The board is then full although the depth allows more plies.
  const FixedDepthResult r = run(*pos, 3);
  EXPECT_EQ(r.value, VALUE_DRAW);
}

TEST_F(SearchTest, ScoreText) {
  struct Case {
    int v;
    // Proven values print 31999 - |v| as the number of moves: 31990 gives 9 and -31995 gives 4.
    // The count is not clamped, so 32001 gives -2. Ordinary values print on a coarser scale, where
    // 3 becomes 0.
    const char* text;
  } cases[] = {{31990, "+M9"}, {-31995, "-M4"}, {-7, "-1"}, {3, "0"}, {32001, "+M-2"}};
  for (const Case& c : cases) EXPECT_EQ(scoreToString(c.v), c.text) << c.v;
}

}  // namespace
}  // namespace tavlik
