// Speed of the Position's hot operations on typical 15 x 15 middle-game
// positions: make + undo, deferred push + undo, and copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/position.h"

namespace tavlik {
namespace {

// A deterministic game: each move is a pseudo-random empty square near the
// stones that is not a five-point for the mover (so the game goes on) and, for
// Black, not forbidden.
std::unique_ptr<Position> middleGame(int stones, uint32_t seed) {
  auto pos = std::make_unique<Position>(15, 15);
  pos->makeMove(makeMove(makeSquare(7, 7), COLOUR_X));
  uint32_t rng = seed;
  while (pos->stoneCount() < uint64_t(stones)) {
    std::vector<Square> choices;
    const Colour mover = pos->sideToMove();
    for (int x = 0; x < 15; ++x)
      for (int y = 0; y < 15; ++y) {
        const Square s = makeSquare(x, y);
        const int cls = pos->squareClass(s, mover);
        const bool forbidden = pos->blackToMove() && cls == CLASS_FORBIDDEN;
        if (pos->isEmpty(s) && pos->inCandidateArea(s) && cls < CLASS_FIVE_POINT && !forbidden) choices.push_back(s);
      }
    if (choices.empty()) break;
    rng = rng * 1103515245u + 12345u;
    pos->makeMove(makeMove(choices[(rng >> 8) % choices.size()], mover));
  }
  return pos;
}

// Candidate squares of the side to move, as move words.
std::vector<Move> candidates(const Position& pos) {
  std::vector<Move> moves;
  for (int x = 0; x < pos.width(); ++x)
    for (int y = 0; y < pos.height(); ++y) {
      const Square s = makeSquare(x, y);
      if (pos.isEmpty(s) && pos.inCandidateArea(s)) moves.push_back(makeMove(s, pos.sideToMove()));
    }
  return moves;
}

struct Sample {
  std::unique_ptr<Position> pos;
  std::vector<Move> moves;
};

std::vector<Sample>& samples() {
  static std::vector<Sample> all = [] {
    std::vector<Sample> v;
    for (const int stones : {20, 30, 40, 50, 60})
      for (const uint32_t seed : {1u, 2u}) {
        Sample s{middleGame(stones, seed * 7919u + uint32_t(stones)), {}};
        s.moves = candidates(*s.pos);
        v.push_back(std::move(s));
      }
    return v;
  }();
  return all;
}

// Time per pair as a counter ("ns_per_pair").
benchmark::Counter perPair(int64_t pairs) {
  return benchmark::Counter(double(pairs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <bool deferred>
int64_t makeUndoAll(Sample& s) {
  for (const Move m : s.moves) {
    if (deferred)
      s.pos->pushDeferred(m);
    else
      s.pos->makeMove(m);
    s.pos->undoMove();
  }
  return int64_t(s.moves.size());
}

template <bool deferred>
void overAllPositions(benchmark::State& state) {
  int64_t pairs = 0;
  for (auto _ : state)
    for (Sample& s : samples()) pairs += makeUndoAll<deferred>(s);
  state.counters["ns_per_pair"] = perPair(pairs);
}

void makeUndo(benchmark::State& state) { overAllPositions<false>(state); }
BENCHMARK(makeUndo)->Unit(benchmark::kMicrosecond);

void pushDeferredUndo(benchmark::State& state) { overAllPositions<true>(state); }
BENCHMARK(pushDeferredUndo)->Unit(benchmark::kMicrosecond);

// make + undo on one position at a time (argument: its index in samples(),
// 20, 20, 30, 30, ... 60 stones), a smaller working set of table entries.
void makeUndoOnePosition(benchmark::State& state) {
  Sample& s = samples()[size_t(state.range(0))];
  int64_t pairs = 0;
  for (auto _ : state) pairs += makeUndoAll<false>(s);
  state.counters["ns_per_pair"] = perPair(pairs);
}
BENCHMARK(makeUndoOnePosition)->DenseRange(0, 9);

void copyPosition(benchmark::State& state) {
  const auto source = middleGame(int(state.range(0)), 12345u);
  Position copy(15, 15);
  for (auto _ : state) {
    copy.copyFrom(*source);
    benchmark::DoNotOptimize(copy.key());
  }
  state.counters["stones"] = double(source->stoneCount());
}
BENCHMARK(copyPosition)->Arg(20)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavlik
