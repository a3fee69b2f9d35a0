/*
 * Checks the verdicts on threats in a position: how a fight ends, whether the mover must defend,
 * and whether White wins through a square forbidden to Black. Hand-drawn rows are built into new
 * positions, one per row and test, and the answer is compared with the value in the row.
 * ASSESS_CASES is read twice, first for the verdict itself and then to have its winning claims
 * played out by an independent referee. Random games then show that assessing a position leaves it
 * unchanged, which drawn boards alone would not cover.
 */
#include "threats/assess.h"

#include <gtest/gtest.h>

#include "board/position_check.h"
#include "support/board_fixture.h"
#include "threats/threat_fixtures.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {
using test::boardToText;

using test::Board;

struct AssessCase {
  const char* name;
  // The drawing, then Black's colour, then the side to move. The verdict depends on all three,
  // since forbidden squares bind only Black.
  Board board;
  // The sign is seen from the side to move: positive when it wins, negative when it loses, 0 when
  // nothing is decided. The size grows with the distance to the end: 1 for a five already on the
  // board, 2 for a five-point to fill, 4 for an open four to make first.
  int expected;
  Square winningMove = 0;  // first move of the claimed win, needed for h = 6
};

// X has a finished five on row 5, columns 2 to 6. Two rows share this board and differ only in the
// side to move, so the same five must give 1 for X and -1 for O.
const char* const FIVE_ON_THE_BOARD = R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . X X X X X . . . .
       . . . . . . . . . . .
       . . O O O . . . . . .
       . . . . . . . . O . .
       . . . . . . . . . . .
       . . . . . . . . . . O)";

// Rows are y, columns x.
const AssessCase ASSESS_CASES[] = {
    {"own five on the board", {FIVE_ON_THE_BOARD, Colour::X, Colour::X}, 1},
    {"opponent five on the board", {FIVE_ON_THE_BOARD, Colour::X, Colour::O}, -1},
    {"own five-point wins even against opponent five-points",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X X . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O O . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     2},
    {"two opponent five-points",
     {R"(
       . . . . . . . . . . .
       . X . . . . . . . X .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O O . . . .
       . . . . . . . . . . .
       . X . . . . . . . X .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     -3},
    {"the opponent's only five-point is forbidden to Black", {test::FORBIDDEN_FIVE_POINT, Colour::X, Colour::X}, -3},
    {"blocking the opponent's five-point holds",
     {R"(
       . . . . . . . . . . .
       . X . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . X .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . X O O O O . . . .
       . . . . . . . . . . .
       . X . . . . . . . . .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     0},
    {"blocking the five-point leaves an open three",
     {R"(
       . . . . . . . . . . .
       . X . . . . . . . . .
       . . . . . . . O . . .
       . . . . . . . O . . .
       . . . . . . . O . X .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . X O O O O . . . .
       . . . . . . . . . . .
       . X . . . . . . . X .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     -5},
    {"own open-four point",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . X X X . . . . .
       . . . . . . . . . . .
       . . . . . . . O . . .
       . . . . O . . . . . .
       . . . . . . . . . O .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     4},
    {"White's four through a square forbidden to Black",
     {test::WHITE_FOUR_THROUGH_FORBIDDEN, Colour::X, Colour::O},
     4},
    {"two opponent open threes and no four",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . X . . . . . . . X .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O . . . . .
       . . . . . . . . . . .
       . X . . . . . . . X .)",
      Colour::X, Colour::X},
     -5},
    {"four-three", {test::FOUR_THREE, Colour::O, Colour::X}, 6, makeSquare(5, 5)},
    {"four-three answered by a four on its blocking point", {test::FOUR_THREE_ANSWERED, Colour::O, Colour::X}, 0},
    {"double three the opponent cannot stop with a four",
     {test::DOUBLE_THREE, Colour::O, Colour::X},
     6,
     makeSquare(6, 5)},
    {"Black with a forbidden point blocks an open three",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O . . . . .
       . . . . . . . . . . .
       . O X X X . X X . O .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     0},
    {"Black with a forbidden point against two open threes",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O . . . . .
       . . . . . . . . . . .
       . O X X X . X X . O .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     -5},
    {"nothing decided",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . X . . . . . .
       . . . . . O X . . . .
       . . . . O . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     0},
};

TEST(AssessThreats, DecidesFixtures) {
  for (const AssessCase& c : ASSESS_CASES) {
    auto pos = test::build(c.board);
    // A mismatch does not stop the loop, so one run reports every wrong row. The board is printed
    // after the call, as the assessment left it.
    EXPECT_EQ(assessThreats(*pos), c.expected) << c.name << "\n" << boardToText(*pos);
  }
}

// A claimed win must be real: the side to move forces a five within h - 1
// plies, checked by a referee that looks only at the board cells.
TEST(AssessThreats, ClaimedWinsPlayOut) {
  for (const AssessCase& c : ASSESS_CASES) {
    // Values of 0 or below claim no win, and 1 means the five is already there, so none of them
    // leaves a win to play out.
    if (c.expected <= 1) continue;
    auto pos = test::build(c.board);
    // Stops here on a wrong verdict, because the ply limit below is taken from the expected value
    // and would then test a claim the assessment never made.
    ASSERT_EQ(assessThreats(*pos), c.expected) << c.name;
    // The limit counts both sides' moves. In the open-four row h is 4, so 3 plies remain: X
    // extends the three on row 5 to (2, 5), O blocks one end, and X fills the other. For h = 6 the
    // referee gets 5 plies and the row's first move.
    EXPECT_TRUE(test::forcesFive(*pos, c.expected - 1, c.winningMove)) << c.name << "\n" << boardToText(*pos);
  }
}

// The assessment plays and takes back moves; afterwards every reader of the
// position must show exactly what it showed before.
TEST(AssessThreats, LeavesThePositionAsFound) {
  int decided = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const Colour black = seed % 2 ? Colour::X : Colour::O;
    // Odd seeds make X Black and even seeds O, so both colour assignments are covered. The length
    // argument runs from 20 (seed 30) to 49 (seed 29), which mixes sparse and crowded boards.
    const test::Game game = test::randomGame(15, 15, black, 20 + int(seed % 30), seed);
    auto pos = test::replay(game);
    for (Colour side : {Colour::O, Colour::X}) {
      pos->setSideToMove(side);
      // Taken after the side to move is set, so that the assessment is the only thing that happens
      // between the two snapshots.
      const std::vector<uint64_t> before = test::snapshot(*pos);
      decided += assessThreats(*pos) != 0;
      // Ends the test at the first difference, since the same position is used again for the other
      // side and a damaged one would make later results meaningless.
      ASSERT_EQ(test::snapshot(*pos), before) << "seed " << seed << "\n" << boardToText(*pos);
      // Equal snapshots prove only that nothing changed, so the position is also checked for
      // agreement within itself.
      ASSERT_EQ(checkConsistency(*pos), "") << "seed " << seed;
    }
  }
  // Each of the 40 games is assessed for both sides, 80 verdicts in all, and at least 11 must be
  // non-zero. Without this the test could pass on quiet boards where there was little to play and
  // take back.
  EXPECT_GT(decided, 10) << "the random games should reach decided positions";
}

struct DefendCase {
  const char* name;
  Board board;
  // True when the side to move has to answer a threat. It is false both when there is no threat
  // and when the mover's own win comes first.
  bool expected;
};

// The rows weigh the opponent's threat against the mover's own speed. An own five-point wins at
// once, so the opponent's three can be ignored, but an own open three is too slow against a four
// and the answer is true. The double three that assesses as 6 above needs no defence here.
const DefendCase DEFEND_CASES[] = {
    {"own five-point against an opponent open-four point",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X X . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     false},
    {"opponent open three, nothing of our own",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . X . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . X .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     true},
    {"own open three against an opponent four", {test::OPEN_THREE_AGAINST_FOUR, Colour::X, Colour::X}, true},
    {"opponent double three and no four of ours",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . X . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . X .
       . . . . O O . . . . .
       . . . . . . O . . . .
       . . . . . . O . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     true},
    {"own double three, the opponent cannot four", {test::DOUBLE_THREE, Colour::O, Colour::X}, false},
    {"Black to move, White's four through a forbidden point",
     {test::WHITE_FOUR_THROUGH_FORBIDDEN, Colour::X, Colour::X},
     true},
    {"quiet position",
     {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . X . . . . . .
       . . . . . O X . . . .
       . . . . O . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
      Colour::X, Colour::X},
     false},
};

TEST(MustDefend, Fixtures) {
  for (const DefendCase& c : DEFEND_CASES) {
    auto pos = test::build(c.board);
    EXPECT_EQ(mustDefend(*pos), c.expected) << c.name << "\n" << boardToText(*pos);
  }
}

// X is Black and would make six in a row on (4, 5), joining columns 1 to 3 with 5 and 6. White
// plays (4, 1), making a four on column 4 from y = 1 to 4, whose five-point is (4, 5). Black may
// not block there, so White completes the five.
TEST(ForbiddenPointWin, OnlyForWhiteWithAFourThroughAForbiddenSquare) {
  const char* drawing = test::WHITE_FOUR_THROUGH_FORBIDDEN;
  auto whiteToMove = test::build({drawing, Colour::X, Colour::O});
  EXPECT_TRUE(forbiddenPointWin(*whiteToMove));
  // The side is passed in here, along with the threats of X, who is Black, whereas the call above
  // takes the side from the position. Both must reach the same answer.
  EXPECT_TRUE(forbiddenListTest(*whiteToMove, whiteToMove->threats(Colour::X), Colour::O));
  // Same stones with only the turn changed: the win belongs to White on the move. For Black to
  // move, this board is a row of DEFEND_CASES that expects true.
  auto blackToMove = test::build({drawing, Colour::X, Colour::X});
  EXPECT_FALSE(forbiddenPointWin(*blackToMove));

  // Without the White stone at (4, 2) White has no four line through (4, 5).
  auto noFour = test::build({test::WHITE_THREE_THROUGH_FORBIDDEN, Colour::X, Colour::O});
  // Black's overline point is still there, so this shows that a forbidden square alone is not
  // enough: White's stones on (4, 3) and (4, 4) are one short of making a four with a single move.
  EXPECT_FALSE(forbiddenPointWin(*noFour));
  EXPECT_FALSE(forbiddenListTest(*noFour, noFour->threats(Colour::X), Colour::O));
}

}  // namespace
}  // namespace tavlik
