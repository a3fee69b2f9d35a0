// Scores positions of played games with the engine's own search, for fitting
// the evaluation to what the search finds rather than to game results.
//
//   python3 tools/tune/games.py LOG... | build/release/tavlik-score DEPTH EVERY [SHARD SHARDS]
//
// Takes every EVERY-th position the tuner learns from (tools/tune/samples.h),
// searches it to DEPTH plies on one thread with a 64 MiB table, and prints it
// as a scored line (tools/tune/game_line.h): "search", the score for the side
// to move, the game's result for Black, the opening size and the moves up to
// the position. With SHARD and SHARDS it reads only the games whose line
// number is SHARD modulo SHARDS, so that several processes can share a set.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "board/position.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/tt.h"
#include "game_line.h"
#include "samples.h"

using namespace tavlik;

namespace {

constexpr size_t TABLE_BYTES = 64u << 20;

void printScored(const GameLine& game, int stones, int score) {
  std::printf("search %d %g %d", score, game.blackResult, game.openingStones);
  for (int i = 0; i < stones; ++i) std::printf(" %d,%d", squareX(game.moves[i]), squareY(game.moves[i]));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int depth = argc > 2 ? std::atoi(argv[1]) : 0, every = argc > 2 ? std::atoi(argv[2]) : 0;
  const int shard = argc > 4 ? std::atoi(argv[3]) : 0, shards = argc > 4 ? std::atoi(argv[4]) : 1;
  if (depth < 1 || every < 1 || shards < 1 || shard < 0 || shard >= shards) {
    std::fprintf(stderr, "usage: tavlik-score DEPTH EVERY [SHARD SHARDS] < game lines\n");
    return 1;
  }
  initPatternTables();
  SearchContext context;
  if (!context.tt.resize(TABLE_BYTES)) return 1;
  context.threads.setThreadCount(1, MAX_THREADS);
  std::string line;
  long lineNumber = 0, samples = 0;
  while (std::getline(std::cin, line)) {
    if (lineNumber++ % shards != shard) continue;
    const std::optional<GameLine> game = parseGameLine(line);
    if (!game) continue;
    Position pos(GAME_BOARD_SIZE, GAME_BOARD_SIZE);
    pos.reset(Colour::X);
    int stones = 0;
    for (Square square : game->moves) {
      if (!playStone(pos, square)) break;
      ++stones;
      if (!isTuningSample(pos, stones, game->openingStones) || samples++ % every) continue;
      printScored(*game, stones, searchFixedDepth(context, pos, depth).value);
    }
    std::fflush(stdout);
  }
}
