#include "protocol/bench.h"

#include <memory>

#include "board/patterns.h"
#include "board/position.h"
#include "protocol/bench_positions.h"
#include "protocol/engine.h"
#include "protocol/output.h"
#include "protocol/parse.h"
#include "search/root.h"
#include "search/thread.h"
#include "search/timeman.h"
#include "search/tt.h"

namespace tavlik {

namespace {

bool sameWord(std::string word, std::string_view upper) {
  upperCase(word);
  return word == upper;
}

// A whole word of digits giving a number from 1 up; 0 otherwise.
int positiveNumber(const std::string& word) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9) return 0;
  return std::stoi(word);
}

// Board side n of a text of 2 n^2 characters, 0 when none fits.
int boardSizeOf(size_t length) {
  for (int n = MIN_BOARD; n <= MAX_BOARD; ++n)
    if (length == size_t(2 * n * n)) return n;
  return 0;
}

uint32_t cellColour(char c) {
  switch (c) {
    case 'X': return COLOUR_X;
    case 'O': return COLOUR_O;
    case '#': return COLOUR_BLOCK;
    default: return 0;
  }
}

std::unique_ptr<Position> setUp(const BenchBoard& board) {
  auto pos = std::make_unique<Position>(board.size, board.size);  // X is Black
  for (Move m : board.blocks) pos->makeMove(m);
  for (Move m : board.stones) pos->makeMove(m);
  pos->setSideToMove(1);
  pos->state().score = 0;
  return pos;
}

SearchLimits limitsOf(const BenchLimit& limit) {
  SearchLimits limits;
  if (limit.kind == BenchLimit::Time)
    limits.moveTime = limit.value;
  else
    limits.depth = limit.value;
  limits.startTime = now();
  return limits;
}

}  // namespace

BenchLimit benchLimit(const std::vector<std::string>& words) {
  BenchLimit limit;
  if (words.empty()) return limit;
  if (const int n = positiveNumber(words[0])) {
    limit.value = n;
  } else if (words.size() > 1 && (sameWord(words[0], "DEPTH") || sameWord(words[0], "TIME"))) {
    if (const int v = positiveNumber(words[1])) {
      limit.kind = sameWord(words[0], "TIME") ? BenchLimit::Time : BenchLimit::Depth;
      limit.value = v;
    }
  }
  return limit;
}

BenchLimit benchLimitOfCommandLine(const std::vector<std::string>& words) {
  size_t after = words.size();
  for (size_t i = 0; i < words.size(); ++i)
    if (sameWord(words[i], "BENCH")) after = i + 1;
  if (after >= words.size()) return {};
  return benchLimit(std::vector<std::string>(words.begin() + long(after), words.end()));
}

BenchBoard parseBenchText(std::string_view text) {
  BenchBoard board;
  board.size = boardSizeOf(text.size());
  const int n = board.size;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      const uint32_t colour = cellColour(text[size_t(2 * (n * y + x) + 1)]);
      if (colour == COLOUR_BLOCK)
        board.blocks.push_back(makeMove(makeSquare(x, y), colour));
      else if (colour != 0)
        board.stones.push_back(makeMove(makeSquare(x, y), colour));
    }
  return board;
}

std::string benchSummary(uint64_t nodes, int64_t millis) {
  const int64_t elapsed = millis + 1;
  return "Time(ms) " + std::to_string(elapsed) + " Nodes " + std::to_string(nodes) + " nps " +
         std::to_string(nodes * 1000 / uint64_t(elapsed));
}

void runBench(SearchContext& context, const BenchLimit& limit) {
  MainThread* main = context.threads.main();
  main->waitForSearchFinished();
  for (size_t i = 0; i < context.threads.size(); ++i) context.threads[i].stats->clear();
  main->previousSearchScore = VALUE_INFINITE;
  main->previousTimeReduction = 1.0;
  context.tt.clear();

  const int64_t start = now();
  uint64_t nodes = 0;
  for (int i = 0; i < BENCH_POSITION_COUNT; ++i) {
    const BenchBoard board = parseBenchText(BENCH_POSITIONS[size_t(i)]);
    printLine("Position: " + std::to_string(i + 1) + "/" + std::to_string(BENCH_POSITION_COUNT));
    if (board.size == 0) continue;
    const std::unique_ptr<Position> pos = setUp(board);
    startThinking(context, *pos, limitsOf(limit), nullptr, true);
    main->waitForSearchFinished();
    nodes += context.threads.nodesSearched();
  }
  printLine(benchSummary(nodes, now() - start));
}

void handleBench(Engine& engine, std::string_view arguments) {
  std::vector<std::string> words;
  std::string word;
  for (char c : arguments) {
    if (isBlank(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  runBench(engine.search, benchLimit(words));
  // The benchmark's boards have X as Black; the game may not.
  selectPatternSet(engine.position->blackOwner());
}

}  // namespace tavlik
