// Building the line-pattern tables: the cold start-up cost (time and memory)
// and the cost of one full build of both sets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "board/pattern_build.h"
#include "board/patterns.h"
#include "platform/platform.h"

namespace tavlik {
namespace {

double peakRssMiB() { return double(platform::processMemory().peak) / double(1 << 20); }

// The start-up path: initPatternTables from a process that has not built the
// tables yet. Run it alone (--benchmark_filter=Cold) for a cold figure; the
// "cold" counter is 0 when something built the tables earlier.
void BM_InitPatternTablesCold(benchmark::State& state) {
  const bool cold = PatternTables::line == nullptr;
  const double rssBefore = peakRssMiB();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    initPatternTables();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["cold"] = cold;
  state.counters["peak_rss_MiB"] = peakRssMiB();
  state.counters["rss_growth_MiB"] = peakRssMiB() - rssBefore;
}
BENCHMARK(BM_InitPatternTablesCold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One full build of both sets into buffers that are already mapped.
void BM_BuildPatternSets(benchmark::State& state) {
  const auto lines = std::make_unique<LineEntry[]>(2 * size_t(WINDOW_COUNT));
  const auto masks = std::make_unique<uint16_t[]>(2 * size_t(WINDOW_COUNT));
  const PatternSetBuffers blackIsX{lines.get(), masks.get()};
  const PatternSetBuffers blackIsO{lines.get() + WINDOW_COUNT, masks.get() + WINDOW_COUNT};
  for (auto _ : state) {
    buildPatternSets(blackIsX, blackIsO);
    benchmark::DoNotOptimize(lines[12345]);
  }
}
BENCHMARK(BM_BuildPatternSets)->Unit(benchmark::kMillisecond);

void BM_CombinedClassLookup(benchmark::State& state) {
  initCombinedClasses();
  uint32_t codes = 0x1A8C;
  for (auto _ : state) {
    codes = codes * 1103515245u + 12345u;
    benchmark::DoNotOptimize(combinedClass(codes % 15, (codes >> 8) % 15, (codes >> 16) % 15, (codes >> 24) % 15));
  }
}
BENCHMARK(BM_CombinedClassLookup);

}  // namespace
}  // namespace tavlik
