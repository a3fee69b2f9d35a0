// The benchmark: a fixed set of positions searched one after another to a
// fixed depth, then one line with the total time, node count and speed. With
// one search thread, a table of fixed size cleared first and the statistics
// cleared, the total node count depends only on the search code, so it serves
// as the engine's search signature: any change that alters the search changes
// it.
//
// A position is a move list (bench_positions.h): stones separated by single
// blanks, each written as in the engine's principal variations: its colour
// ('X' or 'O'), its column as a letter from 'a' and its row as a number from
// 0, so "Xh7" is an X stone at x = 7, y = 7. The stones are placed on a 20 x 20
// board in the order listed; X is Black and X moves. A list with anything else
// (an unreadable word, a square off the board or taken twice) is not valid:
// the benchmark skips it. The positions are read before the clock starts.
//
// Output (standard output, one line each):
//   Position: i/39            before each search
//   Time(ms) T Nodes N nps S  at the end; T counts one millisecond more than
//                             the clock showed, so it is never 0
// The searches themselves print nothing: no Engine receives their results.
//
// Limit: depth 16 by default. "BENCH n" or "BENCH DEPTH n" searches to depth
// n (a short run gives the signature quickly); "BENCH TIME ms" gives every
// position a fixed move time instead (its node count is not reproducible).
//
// Threads: the command thread, while no search runs; it waits for each search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"

namespace tavlik {

class Engine;
class SearchContext;

constexpr int BENCH_DEPTH = 16;

struct BenchLimit {
  enum Kind { Depth, Time };
  Kind kind = Depth;
  int value = BENCH_DEPTH;  // depth, or move time in ms
};

// The limit from the words after BENCH: none (or anything unreadable) gives
// the default; "n" and "DEPTH n" a depth, "TIME ms" a move time (n, ms >= 1;
// the keywords in any case).
BenchLimit benchLimit(const std::vector<std::string>& words);

// The limit of a command line: the words after its last BENCH.
BenchLimit benchLimitOfCommandLine(const std::vector<std::string>& words);

constexpr int BENCH_BOARD_SIZE = 20;

struct BenchBoard {
  bool valid = false;
  std::vector<Move> stones;  // in the order listed, with their colours
};

BenchBoard parseBenchMoves(std::string_view moves);

// The closing line, from the node total and the milliseconds between the two
// clock readings: "Time(ms) T Nodes N nps S" with T = ms + 1, S = N * 1000 / T.
std::string benchSummary(uint64_t nodes, int64_t millis);

// Searches every benchmark position and prints the report. Leaves the table
// cleared of the game's entries and the pattern set of an X-Black board; a
// caller with a game restores its set (handleBench does).
void runBench(SearchContext& context, const BenchLimit& limit);

// BENCH as a protocol command, with its arguments text; the game's board and
// settings are kept.
void handleBench(Engine& engine, std::string_view arguments);

}  // namespace tavlik
