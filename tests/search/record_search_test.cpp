// What a finished search adds to the opening database: a proven root result
// for both positions it concerns, and the lines' values.
#include "search/record_search.h"

#include <gtest/gtest.h>

#include <span>

#include "database/database.h"
#include "search/score.h"
#include "search/search.h"
#include "search/thread.h"
#include "support/board_fixture.h"
#include "support/search_environment.h"

namespace tavlik {
namespace {

using test::boardFromText;
using test::boardToText;

DatabaseRecord keyOf(const Position& pos) {
  return canonicalKey(std::span<const uint32_t>(pos.moveList(), pos.stoneCount()), pos.width(), pos.height());
}

TEST(RecordSearch, ProvenWinGivesRootAndLineRecords) {
  // X, to move, completes five at once.
  const auto pos = boardFromText(R"(
    . . . . . . . . .
    . . . . . . . . .
    . . O . O . . . .
    . X X X X . . . .
    . . . . . . O . .
    . . . . . O . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)",
                                 {.black = Colour::X, .toMove = Colour::X});
  const FixedDepthResult result = searchFixedDepth(test::testSearch(), *pos, 4);
  ASSERT_GT(result.value, VALUE_PROVEN) << boardToText(*pos);
  MainThread& main = *test::testSearch().threads.main();
  const int s = main.rootMoves[0].score;

  OpeningDatabase db("");
  recordSearch(db, main, 1);
  EXPECT_EQ(db.recordCount(), 2u);

  // The root: the side not to move there (O) has lost.
  const DatabaseValue root = queryDatabase(db, keyOf(*pos));
  EXPECT_EQ(root.label, LABEL_LOSS);
  EXPECT_EQ(root.score, -s - 1);
  EXPECT_EQ(root.depth, main.rootDepth + 1);

  // After the winning move: the side that played it (X) has won.
  Position after(pos->width(), pos->height());
  after.copyFrom(*pos);
  after.makeMove(main.rootMoves[0].move());
  const DatabaseValue line = queryDatabase(db, keyOf(after));
  EXPECT_EQ(line.label, LABEL_WIN);
  EXPECT_EQ(line.score, -s);
  EXPECT_EQ(line.depth, main.rootDepth);

  // Recording the same search again keeps the records (equal scores).
  recordSearch(db, main, 1);
  EXPECT_EQ(db.recordCount(), 2u);
  EXPECT_EQ(queryDatabase(db, keyOf(*pos)).score, root.score);
}

TEST(RecordSearch, UnprovenLinesAreLabelledSearched) {
  const auto pos = boardFromText(R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . X O . . . .
    . . . . X . . . .
    . . . . . O . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)",
                                 {.black = Colour::X, .toMove = Colour::X});
  searchFixedDepth(test::testSearch(), *pos, 2, 2);
  MainThread& main = *test::testSearch().threads.main();
  ASSERT_GE(main.rootMoves.size(), 2u);

  OpeningDatabase db("");
  recordSearch(db, main, 2);
  EXPECT_EQ(db.recordCount(), 2u);  // no root record: nothing proven
  for (size_t i = 0; i < 2; ++i) {
    Position after(pos->width(), pos->height());
    after.copyFrom(*pos);
    after.makeMove(main.rootMoves[i].move());
    const DatabaseValue v = queryDatabase(db, keyOf(after));
    EXPECT_EQ(v.label, LABEL_SEARCHED) << i;
    EXPECT_EQ(v.score, -main.rootMoves[i].score) << i;
    EXPECT_GT(v.depth, 0) << i;
  }
}

}  // namespace
}  // namespace tavlik
