// Transposition-table throughput: probe-and-save over random keys, on a table
// that fits the cache and on one that does not, with and without a prefetch
// issued a few probes ahead (as a search does when it makes a move).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "search/tt.h"

namespace tavlik {
namespace {

uint64_t nextKey(uint64_t x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

void probeAndSave(benchmark::State& state) {
  static TranspositionTable table;
  const uint64_t bytes = uint64_t(state.range(0)) << 20;
  if (!table.resize(bytes)) {
    state.SkipWithError("table could not be allocated");
    return;
  }
  const bool prefetch = state.range(1) != 0;
  // Keys come from a generator running four keys ahead of the probes.
  constexpr int AHEAD = 4;
  uint64_t ring[AHEAD], ahead = 0x9E3779B97F4A7C15ull;
  for (uint64_t& k : ring) k = ahead = nextKey(ahead);
  unsigned i = 0;
  for (auto _ : state) {
    const uint64_t key = ring[i % AHEAD];
    ring[i % AHEAD] = ahead = nextKey(ahead);
    if (prefetch) table.prefetch(ahead);
    bool found;
    TTEntry* e = table.probe(key, found);
    if (!found) e->save(key, int(key & 1023), 3, BOUND_LOWER, 4, Move(key & 0xFFF), 0, table.generation());
    benchmark::DoNotOptimize(e);
    ++i;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// Arguments: requested bytes in MiB (1 -> a 512 KiB table, 356 -> 128 MiB), prefetch.
BENCHMARK(probeAndSave)->Args({1, 0})->Args({356, 0})->Args({356, 1});

}  // namespace
}  // namespace tavlik
