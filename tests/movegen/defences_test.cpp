#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "movegen/generators.h"
#include "support/board_fixture.h"
#include "threats/threat_fixtures.h"
#include "threats/threat_reading.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {

using test::Board;

std::vector<Move> defences(const Position& pos) { return test::generate(generateDefences, pos); }

// An entry as the mover's move followed by the cells of its line mask.
std::vector<Move> withLine(Move m) {
  std::vector<Move> v{m};
  Move cells[11];
  const Move* end = expandLine(m, cells);
  for (const Move* c = cells; c != end; ++c) v.push_back(*c);
  return v;
}

Move asColour(Move m, uint32_t colour) { return (m & ~COLOUR_MASK) | colour; }
Move plain(int x, int y, uint32_t colour, int direction = 0) {
  return withDirection(makeMove(makeSquare(x, y), colour), direction);
}

TEST(Defences, OwnFivePointsComeFirstAndAreForced) {
  auto pos = test::build({R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X X . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . X O O O O . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
                             Colour::X, Colour::X});
  const std::vector<Move> list = defences(*pos);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(squareOf(list[0]), makeSquare(6, 3));
  EXPECT_TRUE(isForced(list[0]));
  EXPECT_EQ(colourOf(list[0]), COLOUR_X);
  EXPECT_EQ(classOf(list[0]), CLASS_FIVE_POINT);
}

TEST(Defences, OpponentFivePointsAreBlockedWithTheForcedBit) {
  auto pos = test::build({R"(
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
                             Colour::X, Colour::X});
  std::vector<Move> expected;
  for (Move e : test::entriesWhere(pos->threats(Colour::O), [](Move e) { return classOf(e) == CLASS_FIVE_POINT; }))
    expected.push_back(withForced(asColour(e, COLOUR_X)));
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(defences(*pos), expected);
}

TEST(Defences, ASingleWinningFourIsFollowedByItsLineAndTwoAreNot) {
  auto single = test::build({R"(
       . . . . . . . . . . .
       . O . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . X X . X . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O . . . . . . . O .
       . . . . . . . . . . .)",
                                Colour::X, Colour::X});
  const std::vector<Move> four =
      test::entriesWhere(single->threats(Colour::X), [](Move e) { return classOf(e) == CLASS_WIN_FOUR; });
  ASSERT_EQ(four.size(), 1u);
  ASSERT_EQ(squareOf(four[0]), makeSquare(5, 5));
  const std::vector<Move> list = defences(*single);
  EXPECT_EQ(list, withLine(four[0]));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(squareOf(list[1]), makeSquare(2, 5));
  EXPECT_EQ(squareOf(list[2]), makeSquare(7, 5));

  auto two = test::build({R"(
       . . . . . . . . . . .
       . O . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . X X X . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O . . . . . . . O .
       . . . . . . . . . . .)",
                             Colour::X, Colour::X});
  const std::vector<Move> fours =
      test::entriesWhere(two->threats(Colour::X), [](Move e) { return classOf(e) == CLASS_WIN_FOUR; });
  ASSERT_EQ(fours.size(), 2u);
  EXPECT_EQ(defences(*two), fours);
}

// Against an open three: its blocking squares, then every square where the
// mover makes a four of its own, as plain moves.
TEST(Defences, OpenThreeIsBlockedOrAnsweredByACounterFour) {
  auto pos = test::build({R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . O O O . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
                             Colour::X, Colour::X});
  std::vector<Move> expected;
  for (Move e : test::entriesWhere(pos->threats(Colour::O), [](Move e) { return classOf(e) == CLASS_WIN_FOUR; }))
    expected.push_back(asColour(e, COLOUR_X));
  ASSERT_EQ(expected.size(), 2u);
  for (Move e : test::entriesWhere(pos->threats(Colour::X), [](Move e) { return lineKindOf(e) != KIND_THREE; }))
    expected.push_back(makeMove(squareOf(e), COLOUR_X));
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(defences(*pos), expected);
  std::vector<Square> counters{squareOf(expected[2]), squareOf(expected[3])};
  std::sort(counters.begin(), counters.end());
  EXPECT_EQ(counters, (std::vector<Square>{makeSquare(5, 2), makeSquare(6, 2)}));
}

// Black must block a five-point that is forbidden to it: nothing holds, so
// every candidate square Black may play is offered instead.
TEST(Defences, BlackFallsBackToEveryPlayableCandidate) {
  auto pos = test::build({test::FORBIDDEN_FIVE_POINT, Colour::X, Colour::X});
  ASSERT_EQ(pos->squareClass(makeSquare(4, 5), Colour::X), CLASS_FORBIDDEN);
  std::vector<Move> expected;
  for (int x = 0; x < pos->width(); ++x)
    for (int y = 0; y < pos->height(); ++y) {
      const Square s = makeSquare(x, y);
      if (pos->inCandidateArea(s) && pos->isEmpty(s) && pos->squareClass(s, Colour::X) != CLASS_FORBIDDEN)
        expected.push_back(makeMove(s, COLOUR_X));
    }
  EXPECT_GT(expected.size(), 30u);
  EXPECT_EQ(defences(*pos), expected);
}

// Against a White double three with no four to answer: each of its entries
// with its defence points, then the mover's own entries and three squares
// (here none).
TEST(Defences, DoubleThreeEntriesComeWithTheirDefencePoints) {
  auto pos = test::build({R"(
       . . . . . . . . . . .
       . X . . . . . . . X .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . O O . . . . .
       . . . . . . O . . . .
       . . . . . . O . . . .
       . . . . . . . . . . .
       . X . . . . . . . X .
       . . . . . . . . . . .)",
                             Colour::X, Colour::X});
  std::vector<Move> expected;
  for (Move e : test::entriesWhere(pos->threats(Colour::O), [](Move e) { return classOf(e) == CLASS_DOUBLE_THREE; })) {
    EXPECT_EQ(squareOf(e), makeSquare(6, 5));
    for (Move m : withLine(asColour(e, COLOUR_X))) expected.push_back(m);
  }
  ASSERT_EQ(expected.size(), 6u);
  EXPECT_EQ(defences(*pos), expected);
  std::vector<Square> points;
  for (Move m : expected)
    if (squareOf(m) != makeSquare(6, 5)) points.push_back(squareOf(m));
  std::sort(points.begin(), points.end());
  EXPECT_EQ(points, (std::vector<Square>{makeSquare(3, 5), makeSquare(6, 4), makeSquare(6, 8), makeSquare(7, 5)}));
}

// Against a White four-three: its entries with their lines, then the empty
// cells near the four's blocking point where Black has a three line.
TEST(Defences, FourThreeAnswersThenThreeLineCells) {
  auto pos = test::build({R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . X O O O . . . . . .
       . . . . . O . . . . .
       . . . . . O X . . . .
       . . . . . . X . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
                             Colour::X, Colour::X});
  std::vector<Move> expected;
  for (Move e : test::entriesWhere(pos->threats(Colour::O), [](Move e) { return classOf(e) == CLASS_FOUR_THREE; })) {
    EXPECT_EQ(squareOf(e), makeSquare(5, 5));
    for (Move m : withLine(asColour(e, COLOUR_X))) expected.push_back(m);
  }
  ASSERT_EQ(expected.size(), 5u);
  // Walking from the blocking point (6, 5) along y, over Black's stones: the
  // cells (6, 4), (6, 6) and (6, 9), where Black has a three line along y.
  for (const int y : {4, 6, 9}) expected.push_back(plain(6, y, COLOUR_X, 1));
  EXPECT_EQ(defences(*pos), expected);
}

// The White four-three (5, 5) is blocked on (6, 5), which is a double four,
// hence forbidden, for Black. Black then walks its two four lines through
// (6, 5) and is offered the first empty cell on each side beyond its own
// stones: (6, 4) on the column and (10, 1) on the diagonal.
TEST(Defences, BlackWalksItsFourLinesThroughAForbiddenBlockingPoint) {
  auto pos = test::build({R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . X .
       . . . . . . . . X . .
       . . . . . . . X . . .
       . X O O O . . . . . .
       . . . . . O X . . . .
       . . . . . O X . . . .
       . . . . . . X . . . .
       . . . . . . O . . . .
       . . . . . . . . . . .)",
                             Colour::X, Colour::X});
  ASSERT_EQ(pos->squareClass(makeSquare(6, 5), Colour::X), CLASS_FORBIDDEN);
  std::vector<Move> expected;
  for (Move e : test::entriesWhere(pos->threats(Colour::O), [](Move e) { return classOf(e) == CLASS_FOUR_THREE; }))
    for (Move m : withLine(asColour(e, COLOUR_X))) expected.push_back(m);
  for (Move e : test::entriesWhere(pos->threats(Colour::X), [](Move e) { return lineKindOf(e) <= KIND_FOUR; }))
    expected.push_back(makeMove(squareOf(e), COLOUR_X));
  expected.push_back(plain(6, 4, COLOUR_X, 1));
  expected.push_back(plain(10, 1, COLOUR_X, 2));
  std::erase_if(expected, [&](Move m) { return pos->squareClass(squareOf(m), Colour::X) == CLASS_FORBIDDEN; });
  const std::vector<Move> list = defences(*pos);
  ASSERT_GE(list.size(), expected.size());
  EXPECT_EQ(std::vector<Move>(list.begin(), list.begin() + expected.size()), expected);
}

// White against the Black four-three (5, 5) whose three runs along the column:
// three cells above it, (5, 2) is a four square of Black's, so White is
// offered the cell six steps back towards the three, the four-three square
// itself.
TEST(Defences, WhiteAnswersAFourThreeNearABlackFourSquare) {
  auto pos = test::build({R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X . . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
                             Colour::X, Colour::O});
  ASSERT_EQ(pos->squareClass(makeSquare(5, 5), Colour::X), CLASS_FOUR_THREE);
  std::vector<Move> expected;
  for (Move e : test::entriesWhere(pos->threats(Colour::X), [](Move e) { return classOf(e) == CLASS_FOUR_THREE; }))
    for (Move m : withLine(asColour(e, COLOUR_O))) expected.push_back(m);
  ASSERT_EQ(expected.size(), 5u);
  expected.push_back(makeMove(makeSquare(5, 5), COLOUR_O));
  EXPECT_EQ(defences(*pos), expected);
}

// White's three defences around Black's open three through (5, 5): the
// three's extension (6, 5) would be a four-three for Black, so White gets the
// key cells of Black's four line there.
TEST(Defences, ThreeDefencesNameTheKeyCellsOfBlackFourThrees) {
  auto pos = test::build({R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . X X . . . . . .
       . . . . . . X . . . .
       . . . . . . X . . . .
       . . . . . . X . . . .
       . . . . . . . . . O .
       . . . . . . . . . . .)",
                             Colour::X, Colour::O});
  MoveEntry moves[MAX_GENERATED_MOVES];
  MoveEntry* end = addThreeDefences(*pos, makeMove(makeSquare(5, 5), COLOUR_X), moves);
  std::vector<Move> list;
  for (MoveEntry* m = moves; m != end; ++m) list.push_back(m->move);
  EXPECT_EQ(list, (std::vector<Move>{plain(6, 4, COLOUR_O, 1), plain(6, 9, COLOUR_O, 1)}));
}

// White's single winning four (4, 5) is also a Black double-three point: the
// entry is followed by its three defences, then by the cells of its line.
// Around Black's column three the extension (4, 4) would give Black an open
// four on row 4, and around the diagonal three (3, 4) a four there.
TEST(Defences, WhiteEntryOnABlackDoubleThreePointBringsItsThreeDefences) {
  auto pos = test::build({R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . X X X . . .
       . . O O . O . . . . .
       . . . . X X . . . . .
       . . . . X . X . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)",
                             Colour::X, Colour::O});
  const std::vector<Move> four =
      test::entriesWhere(pos->threats(Colour::O), [](Move e) { return classOf(e) == CLASS_WIN_FOUR; });
  ASSERT_EQ(four.size(), 1u);
  ASSERT_EQ(squareOf(four[0]), makeSquare(4, 5));
  const std::vector<Move> line = withLine(four[0]);
  std::vector<Move> expected{four[0], plain(3, 4, COLOUR_O, 0), plain(8, 4, COLOUR_O, 0), plain(4, 4, COLOUR_O, 0)};
  expected.insert(expected.end(), line.begin() + 1, line.end());
  EXPECT_EQ(defences(*pos), expected);
}

}  // namespace
}  // namespace tavlik
