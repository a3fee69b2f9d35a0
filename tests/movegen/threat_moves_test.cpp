/*
 * Checks which threats the generator lists, and in what order, for a mover of either colour. For
 * most cases the expected list is not written out: it is picked with a predicate from the entries
 * the position itself keeps for the side to move, and the generator's output must match it
 * exactly. These tests therefore cover selection, ordering and the forbidden-square rules, and
 * take the position's own threat entries as given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "movegen/generators.h"
#include "support/board_fixture.h"
#include "threats/threat_fixtures.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {
using test::boardToText;

using test::Board;

std::vector<Move> threats(const Position& pos) { return test::generate(generateThreats, pos); }

// Filters the threat entries the position holds for the side to move. The predicate sees the whole
// entry, so it can test class and line kind as well as the square.
template <class P>
std::vector<Move> ownEntries(const Position& pos, P pred) {
  return test::entriesWhere(pos.threats(pos.sideToMove()), pred);
}
const auto ALL = [](Move) { return true; };

// The strongest class the mover holds decides what is listed.
TEST(Threats, OnlyTheStrongestOwnThreats) {
  struct Case {
    const char* name;
    Board board;
    int onlyClass;  // 0: every own entry
  };
  // In the last row, X at (5, 5) makes a four that O must block at (6, 5). That block joins O's
  // stones at (6, 6) to (6, 8) into a four of its own, so the four-three decides nothing and every
  // own entry is expected.
  const Case cases[] = {
      {"five-point beside an open three",
       {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X X . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . X X X . . . . .
       . . . . . . . . . . .
       . . . . . . . O . . .
       . . . . O . . . . . .
       . . . . . . . . . O .)",
        Colour::X, Colour::X},
       CLASS_FIVE_POINT},
      {"open three beside a four-three",
       {R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X . . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . . . . . . . . . .
       . . . . X X X . . . .
       . . . . . . . . . O .)",
        Colour::O, Colour::X},
       CLASS_WIN_FOUR},
      {"decisive four-three", {test::FOUR_THREE, Colour::O, Colour::X}, CLASS_FOUR_THREE},
      {"four-three spoilt by a four on its blocking point",
       {R"(
       . . . . . . . . . . .
       . . . . . . . . . O .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X . . . . . .
       . . . . . X O . . . .
       . . . . . X O . . . .
       . . . . . . O . . . .
       . . . . . . X . . . .
       . . . . . . . . . . .)",
        Colour::O, Colour::X},
       0},
  };
  for (const Case& c : cases) {
    auto pos = test::build(c.board);
    // Class 0 stands for no restriction. For a five-point the class alone is not enough: the
    // entry's line must also be of kind five to be expected.
    const std::vector<Move> expected = c.onlyClass == 0 ? ownEntries(*pos, ALL) : ownEntries(*pos, [&](Move e) {
      return classOf(e) == c.onlyClass && (c.onlyClass != CLASS_FIVE_POINT || lineKindOf(e) == KIND_FIVE);
    });
    // Two empty lists would compare equal, so a board that lost its threats must fail here.
    EXPECT_FALSE(expected.empty()) << c.name;
    EXPECT_EQ(threats(*pos), expected) << c.name << "\n" << boardToText(*pos);
  }
}

// White four through (4, 5), where Black would make an overline: White is
// given only the cell that makes that four, (4, 1).
TEST(Threats, WhiteTakesTheForbiddenFivePointWin) {
  auto pos = test::build({test::WHITE_FOUR_THROUGH_FORBIDDEN, Colour::X, Colour::O});
  // The expected entry carries direction 1 along with its square and colour; the win lies on the
  // column x = 4, which holds both squares.
  EXPECT_EQ(threats(*pos), std::vector<Move>{withDirection(makeMove(makeSquare(4, 1), COLOUR_O), 1)});
}

// Without the win, White's list starts with Black's forbidden square, then
// the key cells of White's lines through it, then White's own entries.
TEST(Threats, WhiteListsForbiddenSquaresBeforeItsOwnEntries) {
  auto pos = test::build({test::WHITE_THREE_THROUGH_FORBIDDEN, Colour::X, Colour::O});
  const std::vector<Move> list = threats(*pos);
  const std::vector<Move> own = ownEntries(*pos, ALL);
  // There must be at least one entry ahead of White's own, or list[0] would not be the extra one.
  // With 5 entries of which 2 are own, index 0 is the forbidden square, 1 and 2 are key cells, and
  // 3 and 4 must equal the own entries in order.
  ASSERT_GT(list.size(), own.size());
  EXPECT_EQ(list[0], makeMove(makeSquare(4, 5), COLOUR_O));
  EXPECT_EQ(std::vector<Move>(list.end() - own.size(), list.end()), own);
  // Key cells come without a threat class, which tells them apart from the own entries behind
  // them. With only one extra entry this loop has nothing to check.
  for (auto m = list.begin() + 1; m != list.end() - own.size(); ++m) {
    EXPECT_EQ(classOf(*m), 0);
    EXPECT_TRUE(pos->isEmpty(squareOf(*m)));
  }
}

// Black's entries on forbidden squares are dropped.
TEST(Threats, BlackNeverGetsAForbiddenSquare) {
  auto pos = test::build({R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . X X X . X X . . . .
       . . . . . . . . . . .
       . . . . . O . . . . .
       . . . . . . . . . . .
       . . . . O . . O . . .
       . . . . . . . . O . .)",
                             Colour::X, Colour::X});
  // X holds 1 to 3 and 5 to 6 on this row, so a stone at x = 4 would make six in a row.
  ASSERT_EQ(pos->squareClass(makeSquare(4, 5), Colour::X), CLASS_FORBIDDEN);
  const std::vector<Move> own = ownEntries(*pos, ALL);
  const std::vector<Move> allowed = ownEntries(*pos, [](Move e) { return classOf(e) != CLASS_FORBIDDEN; });
  // Proves that at least one own entry lies on a forbidden square; otherwise the comparison below
  // would hold even with no filtering at all.
  ASSERT_LT(allowed.size(), own.size());
  EXPECT_EQ(threats(*pos), allowed);
}

}  // namespace
}  // namespace tavlik
