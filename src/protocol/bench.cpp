/*
 * Turns the benchmark's arguments into a search limit and its move lists into boards, then
 * searches the boards in turn and sums their node counts. Command text is split into words, which
 * become a limit that runBench applies afresh to each board. Parsing reports bad input through its
 * result: an unreadable limit falls back to the default and an unreadable board is marked invalid.
 * The searches share one context, so runBench waits for any running search before it clears that
 * context, and waits again after each start before it reads the count.
 */
#include "protocol/bench.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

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

// `word` is taken by value because it is upper-cased in place; `upper` must already be in
// capitals.
bool sameWord(std::string word, std::string_view upper) {
  upperCase(word);
  return word == upper;
}

// A whole word of digits giving a number from 1 up; 0 otherwise.
int positiveNumber(const std::string& word) {
  // Nine digits at most keep the value within int, so std::stoi cannot throw. "0" yields 0 and so
  // counts as no number.
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9) return 0;
  return std::stoi(word);
}

// One stone of a move list, "Xh7": colour, column letter, row number.
std::optional<Move> parseStone(std::string_view word) {
  if (word.size() < 3 || word.size() > 4 || (word[0] != 'X' && word[0] != 'O')) return std::nullopt;
  // For "Xh7", 'h' - 'a' gives x = 7. A capital letter gives a negative x, which the range check
  // below rejects.
  const int x = word[1] - 'a';
  int y = -1;
  const std::string_view row = word.substr(2);
  const auto [end, error] = std::from_chars(row.data(), row.data() + row.size(), y);
  // The whole remainder must be consumed, so "Xh7x" fails although it begins with a valid row.
  if (error != std::errc() || end != row.data() + row.size()) return std::nullopt;
  if (x < 0 || x >= BENCH_BOARD_SIZE || y < 0 || y >= BENCH_BOARD_SIZE) return std::nullopt;
  return makeMove(makeSquare(x, y), word[0] == 'X' ? Colour::X : Colour::O);
}

std::unique_ptr<Position> setUp(const BenchBoard& board) {
  auto pos = std::make_unique<Position>(BENCH_BOARD_SIZE, BENCH_BOARD_SIZE);  // X is Black
  for (Move m : board.stones) pos->makeMove(m);
  // The stones bring their own colours and need not alternate, so the side to move is set once all
  // of them are placed.
  pos->setSideToMove(Colour::X);
  pos->clearScore();
  return pos;
}

SearchLimits limitsOf(const BenchLimit& limit) {
  SearchLimits limits;
  if (limit.kind == BenchLimit::Time)
    limits.moveTime = limit.value;
  else
    limits.depth = limit.value;
  // Taken anew on each call, so with a time limit every position gets its full move time.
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
    // Kind and value change together or not at all: "TIME abc" leaves depth 16 rather than a move
    // time of 16 ms.
    if (const int v = positiveNumber(words[1])) {
      limit.kind = sameWord(words[0], "TIME") ? BenchLimit::Time : BenchLimit::Depth;
      limit.value = v;
    }
  }
  return limit;
}

BenchLimit benchLimitOfCommandLine(const std::vector<std::string>& words) {
  // Starts at the "not found" value. The loop does not stop at a match, so the last BENCH wins: "x
  // bench TIME 500" ends with 2 and passes on "TIME 500". A final BENCH with nothing after it
  // gives the default.
  size_t after = words.size();
  for (size_t i = 0; i < words.size(); ++i)
    if (sameWord(words[i], "BENCH")) after = i + 1;
  if (after >= words.size()) return {};
  return benchLimit(std::vector<std::string>(words.begin() + long(after), words.end()));
}

BenchBoard parseBenchMoves(std::string_view moves) {
  BenchBoard board;
  bool taken[BENCH_BOARD_SIZE][BENCH_BOARD_SIZE] = {};
  size_t start = 0;
  // The comparison includes start == size so that an empty list or a trailing blank yields an
  // empty word, which parseStone refuses. For "Xh7 Oi8", start goes 0, 4, 8 and the loop ends.
  while (start <= moves.size()) {
    const size_t end = std::min(moves.find(' ', start), moves.size());
    const std::optional<Move> stone = parseStone(moves.substr(start, end - start));
    // Returns a fresh board, so stones read before the bad word are dropped too.
    if (!stone) return {};
    bool& square = taken[squareX(*stone)][squareY(*stone)];
    if (square) return {};
    square = true;
    board.stones.push_back(*stone);
    start = end + 1;
  }
  board.valid = true;
  return board;
}

std::string benchSummary(uint64_t nodes, int64_t millis) {
  // The added millisecond also keeps the division below from dividing by zero: 50000 nodes in 1999
  // ms give T = 2000 and 25000 nps.
  const int64_t elapsed = millis + 1;
  return "Time(ms) " + std::to_string(elapsed) + " Nodes " + std::to_string(nodes) + " nps " +
         std::to_string(nodes * 1000 / uint64_t(elapsed));
}

void runBench(SearchContext& context, const BenchLimit& limit) {
  MainThread* main = context.threads.main();
  main->waitForSearchFinished();
  for (size_t i = 0; i < context.threads.size(); ++i) context.threads[i].stats->clear();
  // These two values carry over from one search to the next; resetting them keeps the game's last
  // search from influencing the first position.
  main->previousSearchScore = VALUE_INFINITE;
  main->previousTimeReduction = 1.0;
  // Clearing happens once, before the loop and not between positions, so the order of the
  // positions can affect the node total.
  context.tt.clear();

  std::vector<BenchBoard> boards;
  for (std::string_view moves : BENCH_POSITIONS) boards.push_back(parseBenchMoves(moves));

  const int64_t start = now();
  uint64_t nodes = 0;
  for (size_t i = 0; i < boards.size(); ++i) {
    printLine("Position: " + std::to_string(i + 1) + "/" + std::to_string(BENCH_POSITION_COUNT));
    if (!boards[i].valid) continue;
    const std::unique_ptr<Position> pos = setUp(boards[i]);
    startThinking(context, *pos, limitsOf(limit), nullptr, true);
    // The search must be over before its nodes are counted and before `pos` is destroyed at the
    // end of this pass.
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
      // A moved-from string has an unspecified value, so it is cleared before reuse. Repeated
      // blanks add no empty words.
      word.clear();
    } else {
      word += c;
    }
  }
  // The loop stores a word only on reaching a blank, so one that ends the text is added here.
  if (!word.empty()) words.push_back(word);
  runBench(engine.search, benchLimit(words));
  // The benchmark's boards have X as Black; the game may not.
  selectPatternSet(engine.position->black());
}

}  // namespace tavlik
