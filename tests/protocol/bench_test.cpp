// The benchmark's pieces: reading move lists, the limit words, the
// closing line's arithmetic, and the fixed positions themselves.
#include "protocol/bench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "protocol/bench_positions.h"

namespace tavlik {
namespace {

std::vector<Move> moves(std::initializer_list<std::tuple<int, int, uint32_t>> list) {
  std::vector<Move> out;
  for (auto [x, y, colour] : list) out.push_back(makeMove(makeSquare(x, y), colour));
  return out;
}

// Each word is a colour letter, a column letter counted from a = 0 and a row number counted from
// 0: f0 is (5, 0) and t4 is (19, 4).
TEST(Bench, MoveListsArePlacedInTheirOrder) {
  const BenchBoard board = parseBenchMoves("Xf0 Ob2 Xa19 Xt4");
  EXPECT_TRUE(board.valid);
  EXPECT_EQ(board.stones, moves({{5, 0, COLOUR_X}, {1, 2, COLOUR_O}, {0, 19, COLOUR_X}, {19, 4, COLOUR_X}}));
}

// Columns end at t and rows at 19, so u7 and h20 are out. Words are parted by exactly one space,
// case matters, and a square may appear once only, whichever colour repeats it.
TEST(Bench, MalformedMoveListsAreNotValid) {
  for (const char* list : {"", "Xh7 ", " Xh7", "Xh7  Oh8", "Xh7,Oh8", "xh7", "Bh7", "#h7", "Xu7", "XA7", "Xh20",
                           "Xh-1", "Xh", "Xh7a", "Xh007", "Xh7 Oh7", "Xh7 Xh7"})
    EXPECT_FALSE(parseBenchMoves(list).valid) << '"' << list << '"';
}

// The time is printed one millisecond higher than given, which keeps the division defined at 0.
// For the last line, 10,000,000,000 nodes times 1000 over 2 ms gives 5,000,000,000,000, so the
// product needs 64 bits.
TEST(Bench, SummaryLine) {
  EXPECT_EQ(benchSummary(12345, 999), "Time(ms) 1000 Nodes 12345 nps 12345");
  EXPECT_EQ(benchSummary(0, 0), "Time(ms) 1 Nodes 0 nps 0");
  EXPECT_EQ(benchSummary(10'000'000'000ull, 1), "Time(ms) 2 Nodes 10000000000 nps 5000000000000");
}

// Whatever is not a positive number that fits an int falls back to depth 16. TIME without a usable
// number falls back to that depth too, not to a default time.
TEST(Bench, LimitWords) {
  const struct {
    std::vector<std::string> words;
    BenchLimit::Kind kind;
    int value;
  } cases[] = {
      {{}, BenchLimit::Depth, 16},
      {{"8"}, BenchLimit::Depth, 8},
      {{"depth", "3"}, BenchLimit::Depth, 3},
      {{"TIME", "500"}, BenchLimit::Time, 500},
      {{"0"}, BenchLimit::Depth, 16},
      {{"-3"}, BenchLimit::Depth, 16},
      {{"8x"}, BenchLimit::Depth, 16},
      {{"TIME"}, BenchLimit::Depth, 16},
      {{"TIME", "soon"}, BenchLimit::Depth, 16},
      {{"99999999999"}, BenchLimit::Depth, 16},
  };
  for (const auto& c : cases) {
    const BenchLimit limit = benchLimit(c.words);
    EXPECT_EQ(limit.kind, c.kind) << testing::PrintToString(c.words);
    EXPECT_EQ(limit.value, c.value) << testing::PrintToString(c.words);
  }
  // Here the limit follows the word BENCH, in either case, and words before it are skipped. When
  // BENCH appears twice the later one counts, so 2 gives way to 5.
  EXPECT_EQ(benchLimitOfCommandLine({"threads", "1", "bench", "4"}).value, 4);
  EXPECT_EQ(benchLimitOfCommandLine({"BENCH", "TRACE"}).value, 16);
  EXPECT_EQ(benchLimitOfCommandLine({"BENCH"}).value, 16);
  EXPECT_EQ(benchLimitOfCommandLine({"BENCH", "2", "BENCH", "5"}).value, 5);
}

TEST(Bench, FixedPositionsAreGamesWithBlackToMove) {
  for (size_t i = 0; i < BENCH_POSITIONS.size(); ++i) {
    const BenchBoard board = parseBenchMoves(BENCH_POSITIONS[i]);
    EXPECT_TRUE(board.valid) << i;
    EXPECT_GE(board.stones.size(), 6u) << i;
    EXPECT_LE(board.stones.size(), 67u) << i;
    const auto black = std::count_if(board.stones.begin(), board.stones.end(),
                                     [](Move m) { return colourOf(m) == COLOUR_X; });
    // Equal numbers of X and O leave the first player to move. An odd total can never satisfy
    // this, so the upper bound of 67 in effect allows 66 stones.
    EXPECT_EQ(size_t(2 * black), board.stones.size()) << i;
  }
}

}  // namespace
}  // namespace tavlik
