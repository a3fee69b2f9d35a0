// Search speed: nodes per second of a fixed-depth search on middle-game
// positions, one thread. The node count of each position is reported too, so
// a change in the search shows up as a change in the counters.
#include <benchmark/benchmark.h>

#include <chrono>

#include "search/search.h"
#include "search/thread.h"
#include "search/tt.h"

namespace tavlik {
namespace {

// A 15 x 15 middle-game position: a short opening, then the engine plays
// both sides at a small depth until `stones` stones stand (deterministic).
std::unique_ptr<Position> selfPlayPosition(SearchContext& context, int opening, int stones) {
  static const int OPENINGS[3][3][2] = {{{7, 7}, {8, 8}, {7, 9}}, {{7, 7}, {8, 7}, {6, 8}}, {{7, 7}, {6, 6}, {9, 7}}};
  auto pos = std::make_unique<Position>(15, 15);
  for (int i = 0; i < 3; ++i) {
    pos->makeMove(makeMove(makeSquare(OPENINGS[opening][i][0], OPENINGS[opening][i][1]), pos->sideToMove()));
  }
  while (int(pos->stoneCount()) < stones) {
    context.tt.clear();
    const FixedDepthResult r = searchFixedDepth(context, *pos, 4);
    if (r.pv.empty() || !moveKey(r.pv[0]) || isProven(r.value)) break;
    pos->makeMove(makeMove(squareOf(r.pv[0]), pos->sideToMove()));
  }
  return pos;
}

void BM_SearchNodesPerSecond(benchmark::State& state) {
  initPatternTables();
  SearchContext context;
  context.tt.resize(64u << 20);
  context.threads.setThreadCount(1);
  const int depth = int(state.range(1));
  auto pos = selfPlayPosition(context, int(state.range(0)), int(state.range(2)));
  uint64_t nodes = 0;
  double seconds = 0;
  for (auto _ : state) {
    context.tt.clear();
    const auto start = std::chrono::steady_clock::now();
    const FixedDepthResult r = searchFixedDepth(context, *pos, depth);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    nodes += r.nodes;
  }
  state.counters["nodes"] = double(nodes) / double(state.iterations());
  state.counters["nps"] = double(nodes) / seconds;
  state.counters["stones"] = double(pos->stoneCount());
}
BENCHMARK(BM_SearchNodesPerSecond)
    ->ArgsProduct({{0, 1, 2}, {10, 12}, {20, 40}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tavlik
