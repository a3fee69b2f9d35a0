#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "movegen/movepick.h"
#include "movegen/shape_order.h"
#include "support/board_fixture.h"

namespace tavlik {
namespace {
using test::at, test::boardFromText, test::boardToText;

// Moves in the order the picker gives them, with empty statistics and no
// table move, killer or counter move.
std::vector<Square> pickOrder(const Position& pos, PickMode mode) {
  auto stats = std::make_unique<SearchStats>();
  stats->clear();
  MovePicker picker(pos, *stats, {}, MOVE_NONE, MOVE_NONE, MOVE_NONE, mode);
  std::vector<Square> order;
  while (const Move m = picker.nextMove()) order.push_back(squareOf(m));
  return order;
}

// O's open two on row 4 and a lone X: with no statistics yet, the quiet moves
// start with the squares that keep O's two from becoming an open three, not
// with the squares nearest the centre.
TEST(MovePicker, QuietMovesWithoutStatisticsStartWithTheOpponentsShapes) {
  auto pos = boardFromText(R"(
       . . . . . . . . .
       . . . . . . . . .
       . . . . . . . . .
       . . . . . . . . .
       . . . O O . . . .
       . . . . . . . . .
       . . . . . . X . .
       . . . . . . . . .
       . . . . . . . . .)",
                           {.black = Colour::X, .toMove = Colour::X});
  const std::vector<Square> order = pickOrder(*pos, PickMode::NORMAL);
  ASSERT_FALSE(order.empty());
  const std::vector<Square> extensions = {at(1, 4), at(2, 4), at(5, 4), at(6, 4)};
  EXPECT_NE(std::find(extensions.begin(), extensions.end(), order[0]), extensions.end())
      << "first quiet move " << squareX(order[0]) << "," << squareY(order[0]) << "\n"
      << boardToText(*pos);
  // The square below the centre stone, which the positional value alone
  // ranks above every end of the two, now comes after them.
  const auto rank = [&](Square s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
  ASSERT_GT(pos->positional(at(4, 5)), pos->positional(at(6, 4)));
  EXPECT_LT(rank(at(6, 4)), rank(at(4, 5)));
}

// X must answer O's open three on row 4, at either end: the end that also
// makes X's column two a three comes first.
TEST(MovePicker, DefencesWithoutStatisticsStartWithTheBlockThatThreatens) {
  auto pos = boardFromText(R"(
       . . . . . . . . .
       . . . . . . . . .
       . . . . . . . . .
       . . . . . . . . .
       . . . O O O . . .
       . . . . . . X . .
       . . . . . . X . .
       . . . . . . . . .
       . . . . . . . . .)",
                           {.black = Colour::O, .toMove = Colour::X});
  const std::vector<Square> order = pickOrder(*pos, PickMode::DEFENCE);
  ASSERT_EQ(order.size(), 2u) << boardToText(*pos);
  EXPECT_EQ(order[0], at(6, 4)) << boardToText(*pos);
  EXPECT_EQ(order[1], at(2, 4));
}

}  // namespace
}  // namespace tavlik
