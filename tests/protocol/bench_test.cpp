// The benchmark's pieces: reading position texts, the limit words, the
// closing line's arithmetic, and the fixed positions themselves.
#include "protocol/bench.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/bench_positions.h"

namespace tavlik {
namespace {

// An empty n x n text with the given cells set, (x, y) -> character.
std::string textOf(int n, std::initializer_list<std::tuple<int, int, char>> cells) {
  std::string text;
  for (int i = 0; i < n * n; ++i) text += " .";
  for (auto [x, y, c] : cells) text[size_t(2 * (n * y + x) + 1)] = c;
  return text;
}

std::vector<Move> moves(std::initializer_list<std::tuple<int, int, uint32_t>> list) {
  std::vector<Move> out;
  for (auto [x, y, colour] : list) out.push_back(makeMove(makeSquare(x, y), colour));
  return out;
}

TEST(Bench, TextLengthGivesTheBoardSize) {
  EXPECT_EQ(parseBenchText(std::string(98, '.')).size, 7);
  EXPECT_EQ(parseBenchText(std::string(50, '.')).size, 5);
  EXPECT_EQ(parseBenchText(std::string(800, '.')).size, 20);
  for (size_t length : {0, 32, 97, 99, 801, 882})
    EXPECT_EQ(parseBenchText(std::string(length, '.')).size, 0) << length;
  EXPECT_TRUE(parseBenchText(std::string(801, 'X')).stones.empty());
}

TEST(Bench, StonesComeInColumnOrderAndMarksAreEmpty) {
  // Three X stones and one O, not in any playing order; marks on other cells.
  const BenchBoard board = parseBenchText(
      textOf(7, {{5, 0, 'X'}, {1, 6, 'X'}, {1, 2, 'O'}, {0, 4, 'X'}, {3, 3, '#'}, {2, 2, '!'}, {4, 4, '?'},
                 {6, 6, '7'}, {0, 0, 'x'}}));
  EXPECT_EQ(board.size, 7);
  EXPECT_EQ(board.stones, moves({{0, 4, COLOUR_X}, {1, 2, COLOUR_O}, {1, 6, COLOUR_X}, {5, 0, COLOUR_X}}));
  EXPECT_EQ(board.blocks, moves({{3, 3, COLOUR_BLOCK}}));
}

TEST(Bench, SummaryLine) {
  EXPECT_EQ(benchSummary(12345, 999), "Time(ms) 1000 Nodes 12345 nps 12345");
  EXPECT_EQ(benchSummary(0, 0), "Time(ms) 1 Nodes 0 nps 0");
  EXPECT_EQ(benchSummary(10'000'000'000ull, 1), "Time(ms) 2 Nodes 10000000000 nps 5000000000000");
}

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
  EXPECT_EQ(benchLimitOfCommandLine({"threads", "1", "bench", "4"}).value, 4);
  EXPECT_EQ(benchLimitOfCommandLine({"BENCH", "TRACE"}).value, 16);
  EXPECT_EQ(benchLimitOfCommandLine({"BENCH"}).value, 16);
  EXPECT_EQ(benchLimitOfCommandLine({"BENCH", "2", "BENCH", "5"}).value, 5);
}

TEST(Bench, FixedPositionsAreFullSizeGamesWithoutBlocks) {
  int marked = 0;
  for (size_t i = 0; i < BENCH_POSITIONS.size(); ++i) {
    const std::string_view text = BENCH_POSITIONS[i];
    const BenchBoard board = parseBenchText(text);
    EXPECT_EQ(board.size, 20) << i;
    EXPECT_GE(board.stones.size(), 6u) << i;
    EXPECT_LE(board.stones.size(), 67u) << i;
    EXPECT_TRUE(board.blocks.empty()) << i;
    for (size_t k = 0; k < text.size(); k += 2) EXPECT_EQ(text[k], ' ') << i << " at " << k;
    marked += text.find_first_not_of(" XO.") != std::string_view::npos;
  }
  EXPECT_GT(marked, 0);
}

}  // namespace
}  // namespace tavlik
