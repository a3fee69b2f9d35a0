#include "board/forbidden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position_check.h"
#include "support/board_fixture.h"

namespace tavlik {
namespace {
using test::boardFromText, test::boardToText;

// A square q of a board drawn with Black's stones as X, the class Black gets
// on q, and the class White gets on q when the same stones are White's.
struct Case {
  const char* name;
  const char* drawing;
  int qx, qy;
  int blackClass;
  int whiteClass;
};

// q is the empty centre (5, 5) of every drawing. The White stone in the corner
// is far from q; it makes White the last side placed (see board_fixture.h).
const Case CASES[] = {
    {"double three, both threes real", R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . . X X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . O
       . . . . . . . . . . .)",
     5, 5, 1, 6},
    {"double three, one four-point an overline", R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . X . . . . . .
       . . . . X X . . . . .
       . . . . X X . . . . .
       . . X X . . . . . . .
       . . . . X . . . . . .
       . . . . X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . O
       . . . . . . . . . . .)",
     5, 5, 2, 6},
    {"double three, one four-point itself a double three", R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . X . . X . . . . .
       . . . X . X . . . . .
       . . X X . . . . . . .
       . . . . . . . . . . .
       . . . . X . . . . . .
       . . . . X . . . . . .
       . . . . . . . . . . O
       . . . . . . . . . . .)",
     5, 5, 2, 6},
    {"as above, but that double three has a false three", R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . X . . X . . . . .
       . . . X . X . . . . .
       . . X X . . . . . . .
       . . . . . . X X X . .
       . . . . X . . . . . .
       . . . . X . . . . . .
       . . . . . . . . . . O
       . . . . . . . . . . .)",
     5, 5, 1, 6},
    {"four-four on one line", R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . X . X X . . X . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . O
       . . . . . . . . . . .)",
     5, 5, 1, 8},
    {"overline", R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . X X X . X X . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . O
       . . . . . . . . . . .)",
     5, 5, 1, 9},
    {"five and overline at once", R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . X X X X . . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . O
       . . . . . . . . . . .)",
     5, 5, 9, 9},
    {"four and open four", R"(
       . . . . . . . . . . .
       . . . . . O . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . X X X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . O
       . . . . . . . . . . .)",
     5, 5, 1, 8},
    {"four-three whose three cannot become an open four", R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . X X X . X X . . .
       . O X X X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . O
       . . . . . . . . . . .)",
     5, 5, 5, 7},
    {"three whose four-point also makes a four", R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . X X . . . . . . .
       . . . . X . . . . . .
       . . . . X . . . . . .
       . . . . X . . . . . .
       . . . . O . . . . . O
       . . . . . . . . . . .)",
     5, 5, 2, 6},
};

std::string swapColours(std::string text) {
  for (char& c : text) c = c == 'X' ? 'O' : c == 'O' ? 'X' : c;
  return text;
}

// Board cells and line words, to show that the look-ahead leaves no stone.
std::vector<uint32_t> cellsAndWindows(const Position& pos) {
  std::vector<uint32_t> v;
  for (int x = 0; x < pos.width(); ++x)
    for (int y = 0; y < pos.height(); ++y) {
      v.push_back(pos.cell(makeSquare(x, y)));
      for (int d = 0; d < 4; ++d) v.push_back(pos.window(makeSquare(x, y), d));
    }
  return v;
}

TEST(ForbiddenPoints, BlackClassesOnDrawnBoards) {
  for (const Case& c : CASES) {
    const Square q = makeSquare(c.qx, c.qy);
    // Black is X, and the mirror with Black = O.
    for (const Colour black : COLOURS) {
      auto pos = boardFromText(black == Colour::X ? std::string(c.drawing) : swapColours(c.drawing), {.black = black});
      const Colour b = pos->black();
      const std::vector<uint32_t> before = cellsAndWindows(*pos);
      EXPECT_EQ(pairClass(classPair(*pos, q), b), c.blackClass) << c.name << "\n" << boardToText(*pos);
      EXPECT_EQ(pos->squareClass(q, b), c.blackClass) << c.name << " (kept class)\n" << boardToText(*pos);
      EXPECT_EQ(cellsAndWindows(*pos), before) << c.name;
      EXPECT_EQ(checkConsistency(*pos), "") << c.name;
    }
  }
}

TEST(ForbiddenPoints, WhiteIsNeverRestricted) {
  for (const Case& c : CASES) {
    const Square q = makeSquare(c.qx, c.qy);
    for (const Colour black : COLOURS) {
      // The drawn stones belong to White.
      auto pos = boardFromText(black == Colour::O ? std::string(c.drawing) : swapColours(c.drawing), {.black = black});
      const Colour white = opponent(pos->black());
      EXPECT_EQ(pairClass(classPair(*pos, q), white), c.whiteClass) << c.name << "\n" << boardToText(*pos);
      EXPECT_EQ(pos->squareClass(q, white), c.whiteClass) << c.name << "\n" << boardToText(*pos);
    }
  }
}

// The nested case step by step: q's horizontal three X X . q has the single
// four-point p = (4, 5). With q played, p would be a double three, unless the
// four-point r = (4, 6) of p's vertical three is itself not real because it
// also makes a four in its row.
TEST(ForbiddenPoints, NestedLookAhead) {
  const Square q = makeSquare(5, 5), p = makeSquare(4, 5), r = makeSquare(4, 6);
  auto c1 = boardFromText(CASES[2].drawing);
  auto c2 = boardFromText(CASES[3].drawing);
  EXPECT_EQ(countRealThrees(*c1, q), 1);
  EXPECT_EQ(countRealThrees(*c2, q), 2);

  // With q on the board, p is a four-point of the horizontal three.
  c1->makeMove(makeMove(q, COLOUR_X));
  c2->makeMove(makeMove(q, COLOUR_X));
  EXPECT_FALSE(isRealFourPoint(*c1, p, 0)) << boardToText(*c1);
  EXPECT_TRUE(isRealFourPoint(*c2, p, 0)) << boardToText(*c2);
  EXPECT_EQ(countRealThrees(*c1, p), 2);
  EXPECT_EQ(countRealThrees(*c2, p), 1);

  // With p on the board as well, r is the vertical three's four-point.
  c1->makeMove(makeMove(p, COLOUR_X));
  c2->makeMove(makeMove(p, COLOUR_X));
  EXPECT_TRUE(isRealFourPoint(*c1, r, 1));
  EXPECT_FALSE(isRealFourPoint(*c2, r, 1));
  EXPECT_FALSE(isRealFourPoint(*c2, makeSquare(5, 4), 1));  // occupied
}

// A Black stone far from a Black double-three square can make one of its
// threes real without touching the square. Black moves re-check only Black's
// four-three and four squares, so the square is brought up to date by the
// next White stone, which re-checks the double threes as well.
TEST(ForbiddenPoints, WhiteMoveRechecksUntouchedDoubleThrees) {
  const Square q = makeSquare(5, 5);
  auto pos = boardFromText(CASES[2].drawing);
  ASSERT_EQ(pos->squareClass(q, Colour::X), CLASS_THREE_TWO);
  // Turn the board into the nested case: r = (4, 6) now makes a four in its row.
  for (const Square s : {makeSquare(6, 6), makeSquare(7, 6), makeSquare(8, 6)}) pos->makeMove(makeMove(s, COLOUR_X));
  EXPECT_EQ(pos->squareClass(q, Colour::X), CLASS_THREE_TWO);
  EXPECT_EQ(classPair(*pos, q) & 0xFF, CLASS_FORBIDDEN);
  pos->makeMove(makeMove(makeSquare(10, 2), COLOUR_O));
  EXPECT_EQ(pos->squareClass(q, Colour::X), CLASS_FORBIDDEN) << boardToText(*pos);
  EXPECT_EQ(checkConsistency(*pos), "");
}

}  // namespace
}  // namespace tavlik
