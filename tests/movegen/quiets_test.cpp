/*
 * Runs the quiet-move generators on small hand-made boards and compares the whole list, order
 * included, with moves worked out by hand. The cases go from an empty board, through the area
 * around one stone, to squares left to the threat generator and squares forbidden to Black. The
 * filtered form works for the side to move, while the unfiltered form is told its colour and
 * writes into a caller's array, returning the end of what it wrote.
 */
#include <gtest/gtest.h>

#include <vector>

#include "movegen/generators.h"
#include "support/board_fixture.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {
using test::boardFromText, test::usePatternTables;

// Keeps only the move of each entry in the half-open range, so that lists compare by move and
// order alone. Equal pointers give an empty list.
std::vector<Move> movesOf(const MoveEntry* begin, const MoveEntry* end) {
  std::vector<Move> v;
  for (const MoveEntry* m = begin; m != end; ++m) v.push_back(m->move);
  return v;
}

std::vector<Move> generateQuietList(const Position& pos) { return test::generate(generateQuiets, pos); }

TEST(Quiets, EmptyBoardGivesTheCentreOnly) {
  // The boards here are constructed directly instead of being read from text, so the test asks for
  // the pattern tables itself before the first one.
  usePatternTables();
  const struct {
    int width, height;
    Colour black;
    Colour mover;
  } cases[] = {{15, 15, Colour::X, Colour::X},
               {15, 15, Colour::O, Colour::O},
               {20, 20, Colour::X, Colour::O},
               {6, 9, Colour::O, Colour::X}};
  for (const auto& c : cases) {
    Position pos(c.width, c.height);
    pos.reset(c.black);
    pos.setSideToMove(c.mover);
    // Integer division picks the centre: 15 gives 7, 20 gives 10, and the 6 x 9 board gives (3,
    // 4).
    const Move centre = makeMove(makeSquare(c.width / 2, c.height / 2), pos.sideToMove());
    EXPECT_EQ(generateQuietList(pos), std::vector<Move>{centre}) << c.width << " x " << c.height;
    MoveEntry moves[MAX_GENERATED_MOVES];
    // The side to move stays the same, yet the move must come out in the opponent's colour: the
    // argument decides, not the position.
    EXPECT_EQ(movesOf(moves, generateQuietsUnfiltered(pos, opponent(pos.sideToMove()), moves)),
              std::vector<Move>{makeMove(squareOf(centre), opponent(pos.sideToMove()))});
    EXPECT_EQ(generateThreats(pos, moves), moves) << "no threats on an empty board";
  }
}

// One stone: every square of its stamp is a candidate of class 0, listed by
// x, then y.
TEST(Quiets, ListTheCandidateAreaInRowOrder) {
  auto pos = boardFromText(R"(
       . . . . . . .
       . . . . . . .
       . . . . . . .
       . . . X . . .
       . . . . . . .
       . . . . . . .
       . . . . . . .)",
                           {.black = Colour::X, .toMove = Colour::O});
  // The 5 x 5 block around the stone, plus the squares three steps away on its eight rays; the
  // stone's own square is out. That makes 24 + 8 = 32 squares.
  const int stamp[7][7] = {
      {1, 0, 0, 1, 0, 0, 1}, {0, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 0, 1, 1, 1},
      {0, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 0}, {1, 0, 0, 1, 0, 0, 1},
  };
  std::vector<Move> expected;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 7; ++y)
      if (stamp[x][y]) expected.push_back(makeMove(makeSquare(x, y), COLOUR_O));
  ASSERT_EQ(expected.size(), 32u);
  EXPECT_EQ(generateQuietList(*pos), expected);
}

// Squares of class 3 and above belong to the threat generator.
TEST(Quiets, LeaveThreatSquaresOut) {
  auto pos = boardFromText(R"(
       . . . . . . . . .
       . . . . . . . . .
       . . . . . . . . .
       . . . . . . . . .
       . . . X X . . . .
       . . . . . . . . .
       . . . . . . O . .
       . . . . . . . . .
       . . . . . . . . .)",
                           {.black = Colour::X, .toMove = Colour::X});
  const std::vector<Move> list = generateQuietList(*pos);
  ASSERT_FALSE(list.empty());
  for (Move m : list)
    EXPECT_LE(pos->squareClass(squareOf(m), Colour::X), CLASS_THREE_TWO) << squareX(m) << "," << squareY(m);
  // Both squares beside the pair really are of class three, so their absence from the list shows
  // that they were held back and not that the board had none.
  for (const Square s : {makeSquare(2, 4), makeSquare(5, 4)}) {
    EXPECT_EQ(pos->squareClass(s, Colour::X), CLASS_THREE);
    for (Move m : list) EXPECT_NE(squareOf(m), s);
  }
}

// A full 6 x 6 board but for one or two squares; (2, 0) is an overline point
// for Black. When every candidate is forbidden and they are as many as the
// forbidden squares, the list keeps them; otherwise they go.
TEST(Quiets, ForbiddenSquaresGoUnlessEveryCandidateIsForbidden) {
  const char* oneEmpty = R"(
       X X . X X X
       X X O O O O
       X O X O O O
       O O O X X X
       O X O X O X
       X O O O X O)";
  auto pos = boardFromText(oneEmpty, {.black = Colour::X, .toMove = Colour::X});
  ASSERT_EQ(pos->squareClass(makeSquare(2, 0), Colour::X), CLASS_FORBIDDEN);
  // A stone on (2, 0) would join two X on its left to three on its right, six in a row. It is the
  // one candidate and the one forbidden square, 1 against 1, so it stays.
  EXPECT_EQ(generateQuietList(*pos), std::vector<Move>{makeMove(makeSquare(2, 0), COLOUR_X)});

  const char* twoEmpty = R"(
       X X . X X X
       X X O O O O
       X O X O O O
       O O O X X X
       O X O X O X
       X O O O X .)";
  pos = boardFromText(twoEmpty, {.black = Colour::X, .toMove = Colour::X});
  // The second square must be an ordinary quiet one. There are then two candidates against one
  // forbidden square, the counts differ, and (2, 0) is dropped.
  ASSERT_LE(pos->squareClass(makeSquare(5, 5), Colour::X), CLASS_THREE_TWO);
  EXPECT_EQ(generateQuietList(*pos), std::vector<Move>{makeMove(makeSquare(5, 5), COLOUR_X)});

  // The unfiltered form keeps every square.
  MoveEntry moves[MAX_GENERATED_MOVES];
  EXPECT_EQ(movesOf(moves, generateQuietsUnfiltered(*pos, Colour::X, moves)),
            (std::vector<Move>{makeMove(makeSquare(2, 0), COLOUR_X), makeMove(makeSquare(5, 5), COLOUR_X)}));
}

}  // namespace
}  // namespace tavlik
