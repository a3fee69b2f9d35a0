/*
 * Tests the board state that Position updates step by step: stones, line words and entries, square
 * classes, threat lists, candidate area, score and key. Two tools carry most of it. A Snapshot
 * taken before and after a sequence shows whether undo gives back the same state, and
 * checkConsistency must return an empty string for the state as it stands. Fixed small boards pin
 * exact values and the deferred, null, block, copy and colour-exchange operations. Random games
 * and a packed 20 x 20 board then run makes and undos in bulk. Undo does not bring back a side to
 * move that was set by hand or by a block, so these tests restore it themselves before comparing.
 */
#include "board/position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "board/position_check.h"
#include "board/zobrist.h"
#include "support/board_fixture.h"

namespace tavlik {
namespace {
using test::boardFromText, test::boardToText;

// Everything a reader can see, for exact before/after comparisons.
struct Snapshot {
  std::vector<uint32_t> cells, windows, emptyRows;
  std::vector<LineEntry> entries;
  std::vector<uint16_t> classes;
  std::vector<uint32_t> candidate;
  std::vector<int16_t> counts;
  std::vector<Move> threats[2];
  int32_t score;
  uint8_t canFour[2];
  uint64_t key, stones, blocks;
  Colour side;
  int ply;

  explicit Snapshot(const Position& pos) {
    for (int x = 0; x < pos.width(); ++x) {
      emptyRows.push_back(pos.emptyRow(x));
      for (int y = 0; y < pos.height(); ++y) {
        const Square s = makeSquare(x, y);
        cells.push_back(pos.cell(s));
        classes.push_back(pos.classPairAt(s));
        for (int d = 0; d < 4; ++d) windows.push_back(pos.window(s, d));
      }
    }
    // Entries are read for all SQUARE_SLOTS, not just the squares on the board, so a make that
    // disturbs a slot outside the board and is not undone there shows up too.
    for (Square s = 0; s < SQUARE_SLOTS; ++s)
      for (int d = 0; d < 4; ++d) entries.push_back(pos.entry(s, d));
    const StateRecord& r = pos.state();
    candidate.assign(r.candidate, r.candidate + CANDIDATE_ROWS);
    counts.assign(&r.classCount[0][0], &r.classCount[0][0] + 2 * CLASS_COUNT);
    // Only the first `count` entries are live. They are copied in list order, so undo must restore
    // the order of the threat list and not merely its contents.
    for (int c = 0; c < 2; ++c) threats[c].assign(r.threats[c].entries, r.threats[c].entries + r.threats[c].count);
    score = r.score;
    canFour[0] = r.canFour[0];
    canFour[1] = r.canFour[1];
    key = r.key;
    stones = pos.stoneCount();
    blocks = pos.blockCount();
    side = pos.sideToMove();
    ply = pos.ply();
  }

  // The first difference, or empty.
  std::string differenceFrom(const Snapshot& o) const {
    // Cells come first because the other fields follow from the stones: a wrong stone is then
    // reported as "board" and not as one of its consequences. The move counter and the score of
    // the last stone are not part of the comparison.
    if (cells != o.cells) return "board";
    if (emptyRows != o.emptyRows) return "empty rows";
    if (windows != o.windows) return "line words";
    if (entries != o.entries) return "line entries";
    if (classes != o.classes) return "classes";
    if (candidate != o.candidate) return "candidate area";
    if (counts != o.counts) return "class counts";
    if (threats[0] != o.threats[0]) return "X threat list";
    if (threats[1] != o.threats[1]) return "O threat list";
    if (score != o.score) return "score";
    if (canFour[0] != o.canFour[0] || canFour[1] != o.canFour[1]) return "can-four flags";
    if (key != o.key) return "key";
    if (stones != o.stones || blocks != o.blocks) return "stone count";
    if (side != o.side) return "side to move";
    if (ply != o.ply) return "ply";
    return "";
  }
};

int candidateSquares(const Position& pos) {
  int n = 0;
  for (int x = 0; x < pos.width(); ++x)
    for (int y = 0; y < pos.height(); ++y) n += pos.inCandidateArea(makeSquare(x, y));
  return n;
}

TEST(Position, ResetDescribesTheEmptyBoard) {
  Position pos(15, 15);
  for (Colour c : COLOURS) {
    int total = 0;
    for (int k = 0; k < CLASS_COUNT; ++k) total += pos.classCount(c, k);
    // Each square is counted in exactly one class per colour, so the counts of a colour add up to
    // 15 * 15 = 225.
    EXPECT_EQ(total, 225);
    EXPECT_EQ(pos.classCount(c, CLASS_NONE), 225);
    EXPECT_EQ(pos.threats(c).count, 0u);
  }
  EXPECT_EQ(pos.key(), 0u);
  EXPECT_EQ(candidateSquares(pos), 0);
  EXPECT_EQ(pos.sideToMove(), Colour::X);
  EXPECT_EQ(pos.black(), Colour::X);
  // A row has one bit per y: 15 empty squares give the low 15 bits, 0x7FFF. Row 15 is off this
  // board and reads as having no empty square.
  EXPECT_EQ(pos.emptyRow(14), 0x7FFFu);
  EXPECT_EQ(pos.emptyRow(15), 0u);
  EXPECT_EQ(checkConsistency(pos), "");
}

TEST(Position, PositionalValues) {
  struct Case {
    int size, x, y, value;
  };
  const Case cases[] = {{15, 0, 0, -630}, {15, 0, 7, -286}, {15, 3, 3, 66}, {15, 7, 7, 806},
                        {20, 0, 0, -806}, {20, 19, 19, -806}};
  for (const Case& c : cases) EXPECT_EQ(Position(c.size, c.size).positional(makeSquare(c.x, c.y)), c.value) << c.size;

  // The mean: every value is the smoothed count minus the mean, so the values
  // sum to what integer division left over; the largest values.
  const struct {
    int size, mean, largest;
  } boards[] = {{15, 762, 806}, {20, 938, 630}};
  for (const auto& b : boards) {
    Position pos(b.size, b.size);
    int64_t sum = 0;
    int largest = -100000;
    for (int x = 0; x < b.size; ++x)
      for (int y = 0; y < b.size; ++y) {
        sum += pos.positional(makeSquare(x, y));
        largest = std::max(largest, pos.positional(makeSquare(x, y)));
      }
    // The largest value pins the centre: 806 is also what the case table gives for (7, 7) on the
    // 15 x 15 board.
    EXPECT_EQ(largest, b.largest);
    // Adding the mean back gives the smoothed values, whose integer mean it is.
    const int64_t smoothed = sum + int64_t(b.mean) * b.size * b.size;
    // This holds only if the leftover sum lies in 0 .. squares - 1. On 15 x 15 the mean
    // contributes 762 * 225 = 171450; a sum of 225 would give 763 and a sum of -1 would give 761.
    EXPECT_EQ(smoothed / (b.size * b.size), b.mean) << b.size;
  }
  Position pos(20, 20);
  // A board of even size has no single centre square; (9, 9) and (10, 10) are opposite corners of
  // the middle 2 x 2 block and share the largest value.
  EXPECT_EQ(pos.positional(makeSquare(9, 9)), 630);
  EXPECT_EQ(pos.positional(makeSquare(10, 10)), 630);
  EXPECT_EQ(pos.positional(makeSquare(20, 0)), 0);  // off the board
}

TEST(StoneKeys, DistinctAndWellMixed) {
  std::vector<uint64_t> keys(STONE_KEYS.begin(), STONE_KEYS.end());
  // The side key is XORed into the same hash as the stone keys, so it must differ from them as
  // well.
  keys.push_back(SIDE_KEY);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
  // Every bit is set in about half of the keys.
  for (int bit = 0; bit < 64; ++bit) {
    int ones = 0;
    for (const uint64_t k : STONE_KEYS) ones += (k >> bit) & 1;
    // Half is taken as 1024. For 2048 random bits the standard deviation is about 23, so a margin
    // of 128 is more than five deviations: a good key set passes easily and a biased bit does not.
    EXPECT_GT(ones, 1024 - 128) << bit;
    EXPECT_LT(ones, 1024 + 128) << bit;
  }
}

TEST(Position, FirstStoneInTheCentre) {
  Position pos(15, 15);
  const Move m = makeMove(makeSquare(7, 7), COLOUR_X);
  pos.makeMove(m);
  EXPECT_EQ(pos.stoneCount(), 1u);
  EXPECT_EQ(pos.sideToMove(), Colour::O);
  // Square (7, 7) has index 7 * 32 + 7 = 231, and X's keys start at 1024. SIDE_KEY is absent
  // although O is now to move: a stone changes the key by its own key alone.
  EXPECT_EQ(pos.key(), STONE_KEYS[1024 + 231]);
  EXPECT_EQ(pos.movesMade(), 1u);
  EXPECT_EQ(pos.moveList()[0], m);
  // The 24 neighbours in the 5 x 5 block around the stone, plus the 8 squares at distance 3 along
  // its four lines. So (4, 4) and (7, 10) belong to the area, while (5, 4), offset (-2, -3), does
  // not.
  EXPECT_EQ(candidateSquares(pos), 32);
  EXPECT_FALSE(pos.inCandidateArea(makeSquare(7, 7)));
  EXPECT_TRUE(pos.inCandidateArea(makeSquare(4, 4)));
  EXPECT_TRUE(pos.inCandidateArea(makeSquare(7, 10)));
  EXPECT_FALSE(pos.inCandidateArea(makeSquare(5, 4)));
  // A lone X stone scores 142 in each of its four directions when X is Black; the sum is weighted
  // by 14 and the centre's positional value added: 14 * 568 + 806 = 8758.
  EXPECT_EQ(pos.state().score, 14 * (4 * 142) + 806);
  EXPECT_EQ(pos.state().lastStone, pos.state().score);
  EXPECT_EQ(checkConsistency(pos), "");
}

// The checked build verifies the whole state after every make and undo: a
// corrupted class count stops the engine at the next move.
TEST(PositionDeathTest, CheckedBuildStopsOnACorruptedState) {
#ifdef NDEBUG
  GTEST_SKIP() << "only the checked build verifies every move";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Position pos(15, 15);
  pos.makeMove(makeMove(makeSquare(7, 7), COLOUR_X));
  // The statement runs in a child process, so the raised count never reaches this test's own
  // `pos`. The move itself is legal; only the corrupted count can stop it.
  EXPECT_DEATH(
      {
        pos.state().classCount[0][CLASS_NONE]++;
        pos.makeMove(makeMove(makeSquare(7, 8), COLOUR_O));
      },
      "position check failed");
#endif
}

constexpr const char* SMALL_GAME = R"(
    . . . . . . .
    . . . . . . .
    . . X O . . .
    . . . X . . .
    . . . . O . .
    . . . . . . .
    . . . . . . .)";

// `m` would extend X's diagonal (2, 2), (3, 3) to three stones, so an early update of lines or
// classes would have something to change.
TEST(Position, DeferredMoveAndNullMoveTouchOnlyKeyAndSide) {
  auto pos = boardFromText(SMALL_GAME);
  const Snapshot before(*pos);
  const uint64_t nodes = pos->movesMade();
  const Move m = makeMove(makeSquare(1, 1), COLOUR_X);

  pos->pushDeferred(m);
  // The deferred move already counts in the key, the side to move and the move counter, while its
  // square still reads as empty. Code that reads the board must therefore call applyPending first.
  EXPECT_EQ(pos->key(), before.key ^ stoneKey(m));
  EXPECT_EQ(pos->sideToMove(), opponent(before.side));
  EXPECT_TRUE(pos->isEmpty(makeSquare(1, 1)));
  EXPECT_EQ(pos->movesMade(), nodes + 1);
  // A move still pending can be undone without being applied.
  pos->undoMove();
  EXPECT_EQ(Snapshot(*pos).differenceFrom(before), "");

  pos->makeNullMove();
  // A null move places no stone, so SIDE_KEY is what tells the two positions apart.
  EXPECT_EQ(pos->key(), before.key ^ SIDE_KEY);
  EXPECT_EQ(pos->sideToMove(), opponent(before.side));
  EXPECT_EQ(pos->threats(Colour::X).count, before.threats[0].size());
  pos->undoMove();
  EXPECT_EQ(Snapshot(*pos).differenceFrom(before), "");
}

TEST(Position, DeferredMoveAppliedEqualsMadeMove) {
  auto made = boardFromText(SMALL_GAME);
  auto deferred = boardFromText(SMALL_GAME);
  const Move m = makeMove(makeSquare(4, 2), COLOUR_X);
  made->makeMove(m);
  deferred->pushDeferred(m);
  deferred->applyPending();
  EXPECT_EQ(Snapshot(*deferred).differenceFrom(Snapshot(*made)), "");
  deferred->applyPending();  // nothing pending any more
  EXPECT_EQ(Snapshot(*deferred).differenceFrom(Snapshot(*made)), "");
}

TEST(Position, BlockLeavesXToMoveAndWidensTheArea) {
  Position pos(15, 15);
  pos.makeMove(makeMove(makeSquare(7, 7), COLOUR_X));
  ASSERT_EQ(pos.sideToMove(), Colour::O);
  const Move block = makeMove(makeSquare(2, 12), COLOUR_BLOCK);
  pos.makeMove(block);
  // After a block X is to move, whoever was to move before. The undo below is therefore followed
  // by checks of the board and not of the side.
  EXPECT_EQ(pos.sideToMove(), Colour::X);
  EXPECT_EQ(pos.blockCount(), 1u);
  EXPECT_EQ(pos.cell(makeSquare(2, 12)), COLOUR_BLOCK);
  // A block takes its key from the same half of the table as X's stones: square (2, 12) is at 1024
  // + 76.
  EXPECT_EQ(pos.key(), STONE_KEYS[1024 + 231] ^ STONE_KEYS[1024 + 2 * 32 + 12]);
  // The bounding box of the moves and the centre: x 2..7, y 7..12.
  EXPECT_TRUE(pos.inCandidateArea(makeSquare(3, 8)));
  // This square and (3, 8) are four columns or rows away from both the stone and the block, beyond
  // the reach of three, so only the bounding box can bring them in.
  EXPECT_TRUE(pos.inCandidateArea(makeSquare(6, 11)));
  EXPECT_EQ(checkConsistency(pos), "");
  pos.undoMove();
  EXPECT_EQ(pos.blockCount(), 0u);
  EXPECT_TRUE(pos.isEmpty(makeSquare(2, 12)));
  EXPECT_EQ(checkConsistency(pos), "");
}

TEST(Position, UndoAtTheRootDoesNothing) {
  Position pos(9, 9);
  const Snapshot before(pos);
  pos.undoMove();
  EXPECT_EQ(Snapshot(pos).differenceFrom(before), "");
}

TEST(Position, CopyReplaysTheMoveList) {
  auto source = boardFromText(R"(
    . . . . . . . . .
    . . . . . . . . .
    . . X O . . . . .
    . . . X X . . . .
    . . . . O . . # .
    . . . O . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)",
                              {.black = Colour::O, .toMove = Colour::O});
  Position copy(15, 15);  // adopts the source's size
  copy.copyFrom(*source);
  EXPECT_EQ(copy.width(), 9);
  EXPECT_EQ(copy.stoneCount(), source->stoneCount());
  EXPECT_EQ(copy.black(), Colour::O);
  EXPECT_EQ(copy.sideToMove(), Colour::O);
  // The copy's key is not the source's: here they differ by SIDE_KEY although the same side is to
  // move, so keys of a position and its copy cannot be compared directly.
  EXPECT_EQ(copy.key(), source->key() ^ SIDE_KEY);
  // The score starts from 0 in the copy despite the stones on it; it is not carried over from the
  // source.
  EXPECT_EQ(copy.state().score, 0);
  EXPECT_EQ(copy.state().lastStone, 0);
  EXPECT_EQ(boardToText(copy), boardToText(*source));
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) EXPECT_EQ(copy.classPairAt(makeSquare(x, y)), source->classPairAt(makeSquare(x, y)));
  EXPECT_EQ(checkConsistency(copy), "");
}

TEST(Position, ExchangeColoursSwapsStonesAndMakesXBlack) {
  auto pos = boardFromText(R"(
    . . . . . . .
    . . . . . . .
    . . X O . . .
    . . . X # . .
    . . . . O . .
    . . . . . . .
    . . . . . . .)",
                           {.black = Colour::O, .toMove = Colour::O});
  // Stones, Black and the side to move all go over to the other colour here; the block at (4, 3)
  // stays as it is.
  pos->exchangeColours();
  EXPECT_EQ(boardToText(*pos),
            ". . . . . . .\n"
            ". . . . . . .\n"
            ". . O X . . .\n"
            ". . . O # . .\n"
            ". . . . X . .\n"
            ". . . . . . .\n"
            ". . . . . . .\n"
            "Black X, X to move\n");
  EXPECT_EQ(pos->black(), Colour::X);
  EXPECT_EQ(checkConsistency(*pos), "");
}

// Random games on random board sizes: every make is checked to be undone
// exactly, the consistency check runs along the way, and undoing everything
// returns to the start.
TEST(Position, RandomSequencesUndoExactlyAndStayConsistent) {
  // The seed is fixed, so the games are the same on each run. Adding, removing or reordering an
  // rng() call changes all later draws, and with them the counts tested at the end.
  std::mt19937 rng(20240611);
  uint32_t maxThreats = 0;
  int forbiddenSeen = 0, refinedSeen = 0;
  for (int game = 0; game < 14; ++game) {
    const int w = 5 + int(rng() % 16), h = 5 + int(rng() % 16);
    Position pos(w, h);
    pos.reset(rng() % 2 ? Colour::X : Colour::O);
    const Snapshot start(pos);
    std::vector<Move> made;
    // Between half and one and a half times the number of squares: 12 to 36 steps on a 5 x 5
    // board. Long games fill up and stop at the break below.
    const int steps = int(rng() % (w * h)) + w * h / 2;
    for (int step = 0; step < steps; ++step) {
      if (!made.empty() && rng() % 4 == 0) {
        pos.undoMove();
        made.pop_back();
        // A random side after an undo lets one colour place several stones in a row, which gives
        // unbalanced positions that alternate play would not reach.
        if (rng() % 2) pos.setSideToMove(rng() % 2 ? Colour::X : Colour::O);
        continue;
      }
      // A random empty square, mostly next to the stones, so that shapes form.
      std::vector<Square> empty, near;
      for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
          const Square s = makeSquare(x, y);
          if (!pos.isEmpty(s)) continue;
          empty.push_back(s);
          if (pos.inCandidateArea(s)) near.push_back(s);
        }
      if (empty.empty()) break;
      // When there are candidate squares, seven picks in eight come from them; the rest may fall
      // anywhere empty, so that lone distant stones occur too.
      const std::vector<Square>& from = (!near.empty() && rng() % 8) ? near : empty;
      const Square s = from[rng() % from.size()];
      // Stones of the side to move (undo flips the side back); now and then a
      // block, after which X is to move and which undo does not restore.
      const uint32_t colour = rng() % 25 == 0 ? COLOUR_BLOCK : bitsOf(pos.sideToMove());
      const Move m = makeMove(s, colour);

      const Snapshot before(pos);
      pos.makeMove(m);
      const Snapshot after(pos);
      pos.undoMove();
      // Must come before the comparison: without it a block placed with O to move would be
      // reported as a "side to move" difference.
      if (colour == COLOUR_BLOCK) pos.setSideToMove(before.side);
      ASSERT_EQ(Snapshot(pos).differenceFrom(before), "") << "undo of move " << step << "\n" << boardToText(pos);
      // About half of the stones are replayed as a deferred move and then applied, which must
      // reach the same state as makeMove did. Blocks always go through makeMove.
      if (colour != COLOUR_BLOCK && rng() % 2) {
        pos.pushDeferred(m);
        pos.applyPending();
        pos.setSideToMove(after.side);
      } else {
        pos.makeMove(m);
      }
      ASSERT_EQ(Snapshot(pos).differenceFrom(after), "") << "remake of move " << step;
      made.push_back(m);
      if (step % 3 == 0) {
        ASSERT_EQ(checkConsistency(pos), "") << "after move " << step << "\n" << boardToText(pos);
      }
      maxThreats = std::max({maxThreats, pos.threats(Colour::X).count, pos.threats(Colour::O).count});
      // These count steps, not games: a step adds one when Black has at least one square of the
      // class at that moment.
      forbiddenSeen += pos.classCount(pos.black(), CLASS_FORBIDDEN) > 0;
      refinedSeen += pos.classCount(pos.black(), CLASS_THREE_TWO) > 0;
    }
    ASSERT_EQ(checkConsistency(pos), "") << boardToText(pos);
    while (!made.empty()) {
      pos.undoMove();
      made.pop_back();
    }
    // The sides set at random and the blocks played leave the side to move unrelated to the start,
    // so it is put back before the final comparison.
    pos.setSideToMove(start.side);
    EXPECT_EQ(Snapshot(pos).differenceFrom(start), "") << "game " << game;
    EXPECT_EQ(checkConsistency(pos), "");
  }
  // The games reach dense threat lists and Black's refined classes.
  EXPECT_GT(maxThreats, 64u);
  // Without these lower bounds the test could pass on games that never exercised the classes
  // needing a look-ahead.
  EXPECT_GT(forbiddenSeen, 50);
  EXPECT_GT(refinedSeen, 50);
}

// A legal front-end board (no five) packed with Black's open twos and threes:
// hundreds of threat entries, and a White stone anywhere makes Black's
// double-three squares re-checked, far more than a small fixed capacity would
// hold. Run under AddressSanitizer in CI.
TEST(Position, DenseBoardStaysWithinCapacity) {
  auto pos = boardFromText(R"(
    . . . . O O X . . . O . . . O O X . . X
    . . . X X . X . . . . O . . . X X X . .
    . . X . X . X X . X . . X . X . . . . X
    . . X X . . . . . . X . X . . . . . . X
    X X . X . X . X . . . . . X . X X X . .
    . X . X . . X . X X X O . X . X . . X X
    O . . . X . . . X . . X . . X . . . . .
    . . X . X . . . . . . . . . . . X X X .
    . . X X . . . . . . X . X . . . . . . .
    X . . . . . X X . . . . . . . . . O . .
    . X . X . . . . . X . . X . . . X X . .
    . . . . X X . X X . X X . X X O . X . X
    . X O . . . . . X X . . . X . . X X X .
    . . . . X . . O . . . X . . . . X . X .
    X . . X X . X . . . . . X . X . . . . X
    . X . . . . . X . X X . X . . . X . . .
    X . . . X X . . . X X X . . X . X X . .
    . X X . X X X . . . . . . . . X X . . .
    . X X . . X . X . . . X X . . . . X . X
    . O . . O O . . . X . . . . . X X . . .)");
  EXPECT_GT(pos->threats(pos->black()).count, 400u);
  ASSERT_EQ(checkConsistency(*pos), "");
  const Snapshot start(*pos);
  uint32_t maxChanged = 0, maxThreats = 0;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) {
      const Square s = makeSquare(x, y);
      if (!pos->isEmpty(s)) continue;
      // Both colours are tried on each empty square, whoever is to move, since a stone of either
      // colour re-checks different squares.
      for (const Colour colour : COLOURS) {
        pos->makeMove(makeMove(s, colour));
        maxChanged = std::max(maxChanged, pos->state().changedCount);
        maxThreats = std::max({maxThreats, pos->threats(Colour::X).count, pos->threats(Colour::O).count});
        // A sample of the squares, those with x + y equal to 0, 16 or 32, gets the full check; the
        // others are covered by the comparison with `start` at the end.
        if ((x + y) % 16 == 0) {
          ASSERT_EQ(checkConsistency(*pos), "");
        }
        pos->undoMove();
      }
    }
  // The lower bound proves that the drawing still causes large updates; if it were thinned out,
  // the capacity checks below would pass without testing much.
  EXPECT_GT(maxChanged, 136u);
  EXPECT_LE(maxChanged, uint32_t(MAX_CHANGED));
  EXPECT_LE(maxThreats, uint32_t(MAX_THREATS));
  // Some of the stones tried were not of the side to move, so the side is set back before the
  // snapshots are compared.
  pos->setSideToMove(start.side);
  EXPECT_EQ(Snapshot(*pos).differenceFrom(start), "");
}

}  // namespace
}  // namespace tavlik
