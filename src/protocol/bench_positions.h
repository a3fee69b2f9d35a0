// The benchmark's fixed positions: 39 move lists of 20 x 20 boards in the
// form that parseBenchMoves (bench.h) reads, taken from the engine's own
// games. Changing them changes the search signature.
#pragma once

#include <array>
#include <string_view>

namespace tavlik {

constexpr int BENCH_POSITION_COUNT = 39;

extern const std::array<std::string_view, BENCH_POSITION_COUNT> BENCH_POSITIONS;

}  // namespace tavlik
