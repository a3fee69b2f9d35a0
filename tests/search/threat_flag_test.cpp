/*
 * Checks threatMoveFlag on a table of drawn positions: each board is built once, the move is made
 * for its side to move, and the flag is asked for twice, with the `threatened` argument false and
 * then true.
 */
#include "search/threat_flag.h"

#include <gtest/gtest.h>

#include "support/board_fixture.h"
#include "threats/threat_fixtures.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {
using test::boardToText;

using test::Board;

struct FlagCase {
  const char* name;
  Board board;
  int x, y;           // the move, by the side to move
  bool unthreatened;  // the flag when threatened is false
  // False in every case below: being threatened takes the flag away even from a move that has it
  // otherwise.
  bool threatened;    // the flag when threatened is true
};

using test::DOUBLE_THREE;
using test::FOUR_THREE;
using test::OPEN_THREE_AGAINST_FOUR;
using test::WHITE_FOUR_THROUGH_FORBIDDEN;

// In the last case O at (9, 6) makes a four in column 9, closed below by X at (9, 10), so Black
// must answer at (9, 5). The square where Black would make six in a row is (4, 5), which does not
// hinder that answer, and the flag stays false.
const FlagCase CASES[] = {
    {"a quiet square is never a threat move", {FOUR_THREE, Colour::O, Colour::X}, 9, 9, false, false},
    {"four-three, the opponent holds no class 7+", {FOUR_THREE, Colour::O, Colour::X}, 5, 5, true, false},
    {"open-four square against a five-point", {OPEN_THREE_AGAINST_FOUR, Colour::X, Colour::X}, 2, 3, false, false},
    {"double three the opponent cannot four", {DOUBLE_THREE, Colour::O, Colour::X}, 6, 5, true, false},
    {"White's four through a forbidden square",
     {WHITE_FOUR_THROUGH_FORBIDDEN, Colour::X, Colour::O}, 4, 1, true, false},
    {"White's four elsewhere while Black has a forbidden square",
     {R"(
       . . . . X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . O . . . . . .
       . . . . O . . . . . .
       . X X X . X X . . . .
       . . . . X . . . . . .
       . . . . . . . . . O .
       . . . . . . . . . O .
       . . . . . . . . . O .
       . . . . . . . . . X .)",
      Colour::X, Colour::O},
     9, 6, false, false},
};

TEST(ThreatMoveFlag, Fixtures) {
  for (const FlagCase& c : CASES) {
    auto pos = test::build(c.board);
    const Move m = makeMove(makeSquare(c.x, c.y), pos->sideToMove());
    EXPECT_EQ(threatMoveFlag(*pos, m, false), c.unthreatened) << c.name << "\n" << boardToText(*pos);
    EXPECT_EQ(threatMoveFlag(*pos, m, true), c.threatened) << c.name << "\n" << boardToText(*pos);
  }
}

}  // namespace
}  // namespace tavlik
