// Speed of the per-node threat work: assessThreats, mustDefend, evaluate and
// the move generators, on middle-game positions from fixed pseudo-random games.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/patterns.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "search/threat_flag.h"
#include "threats/assess.h"
#include "threats/evaluate.h"

namespace tavlik {
namespace {

// Plays `stones` moves of a game from the centre, each a pseudo-random
// candidate square for the mover, skipping moves after which either side has
// a five-point or a five (the game would be decided). Returns false when the
// game got stuck.
bool playMiddleGame(Position& pos, int stones, uint32_t seed) {
  // Holds the quiet moves followed by the threat moves, since the second generator starts writing
  // at the pointer the first one returned.
  MoveEntry moves[MAX_GENERATED_MOVES];
  uint32_t rng = seed;
  while (int(pos.stoneCount()) < stones) {
    MoveEntry* end = generateQuiets(pos, moves);
    end = generateThreats(pos, end);
    // When both generators come back empty, n is 0: the condition n > 0 skips the tries, and with
    // them the modulo by zero, and the game counts as stuck.
    const int n = int(end - moves);
    bool placed = false;
    // A forbidden or deciding draw uses up one of the 20 tries, and the same square may be drawn
    // again.
    for (int tries = 0; tries < 20 && n > 0 && !placed; ++tries) {
      // The index is taken from bits 8 and up, because the low bits of a generator modulo a power
      // of two repeat after very few steps.
      rng = rng * 1664525u + 1013904223u;
      const Move m = makeMove(squareOf(moves[(rng >> 8) % n].move), pos.sideToMove());
      if (pos.squareClass(squareOf(m), pos.sideToMove()) == CLASS_FORBIDDEN && pos.blackToMove()) continue;
      pos.makeMove(m);
      const bool decided = pos.classCount(Colour::X, CLASS_FIVE_POINT) + pos.classCount(Colour::O, CLASS_FIVE_POINT) +
                               pos.classCount(Colour::X, CLASS_FIVE) + pos.classCount(Colour::O, CLASS_FIVE) >
                           0;
      // Taking the stone back lets the next try choose from the same move list, which was
      // generated for this position.
      if (decided) pos.undoMove();
      placed = !decided;
    }
    if (!placed) return false;
  }
  return true;
}

struct Positions {
  std::vector<std::unique_ptr<Position>> all;
  // Borrowed pointers into `all`. They survive its growth, because only the unique_ptrs move and
  // the Position objects stay where they are.
  std::vector<Position*> defending;  // mustDefend holds for the side to move

  // The tables are built first, before any Position exists. Stuck games are dropped but still use
  // up their seed, so the loop runs until 32 are kept. The stone target cycles with the seed:
  // seeds 1, 2, 3, 4 give 28, 32, 36, 24.
  Positions() {
    initCombinedClasses();
    initPatternTables();
    for (uint32_t seed = 1; all.size() < 32; ++seed) {
      auto pos = std::make_unique<Position>(15, 15);
      if (!playMiddleGame(*pos, 24 + int(seed % 4) * 4, seed)) continue;
      // The raw pointer has to be taken before the move below, which leaves `pos` null.
      if (mustDefend(*pos)) defending.push_back(pos.get());
      all.push_back(std::move(pos));
    }
  }
};

Positions& positions() {
  // Built on the first call and then shared by the benchmarks. They call it before their timing
  // loops, so the set-up is not measured.
  static Positions p;
  return p;
}

void BM_AssessThreats(benchmark::State& state) {
  auto& ps = positions().all;
  for (auto _ : state)
    for (auto& p : ps) benchmark::DoNotOptimize(assessThreats(*p));
  // An item is one position, so the reported rate is per position while the time is for a pass
  // over the whole set.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ps.size()));
}
BENCHMARK(BM_AssessThreats);

void BM_AssessThreatsOpening(benchmark::State& state) {
  // Repeated here because this benchmark does not go through positions(), and a filter may run it
  // alone.
  initCombinedClasses();
  initPatternTables();
  Position pos(15, 15);
  pos.makeMove(makeMove(makeSquare(7, 7), COLOUR_X));
  pos.makeMove(makeMove(makeSquare(8, 8), COLOUR_O));
  for (auto _ : state) benchmark::DoNotOptimize(assessThreats(pos));
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_AssessThreatsOpening);

void BM_MustDefend(benchmark::State& state) {
  auto& ps = positions().all;
  for (auto _ : state)
    for (auto& p : ps) benchmark::DoNotOptimize(mustDefend(*p));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ps.size()));
}
BENCHMARK(BM_MustDefend);

void BM_Evaluate(benchmark::State& state) {
  auto& ps = positions().all;
  for (auto _ : state)
    for (auto& p : ps) benchmark::DoNotOptimize(evaluate(*p));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ps.size()));
}
BENCHMARK(BM_Evaluate);

// Times one generator over `ps`. The callable's type is a template parameter, so the call can be
// inlined instead of going through a function pointer. Each position overwrites the buffer from
// its start; only the move count accumulates.
template <class Generate>
void runGenerator(benchmark::State& state, const std::vector<Position*>& ps, Generate generate) {
  MoveEntry moves[MAX_GENERATED_MOVES];
  int64_t generated = 0;
  for (auto _ : state) {
    for (Position* p : ps) {
      MoveEntry* end = generate(*p, moves);
      generated += end - moves;
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ps.size()));
  state.counters["positions"] = double(ps.size());
  // Mean list length per position: 6400 moves in 2 iterations over 32 positions give 6400 / 64 =
  // 100.
  state.counters["moves"] = benchmark::Counter(double(generated) / double(state.iterations() * ps.size()));
}

std::vector<Position*> allPositions() {
  std::vector<Position*> ps;
  for (auto& p : positions().all) ps.push_back(p.get());
  return ps;
}

void BM_GenerateThreats(benchmark::State& state) {
  runGenerator(state, allPositions(), [](const Position& p, MoveEntry* out) { return generateThreats(p, out); });
}
BENCHMARK(BM_GenerateThreats);

void BM_GenerateQuiets(benchmark::State& state) {
  runGenerator(state, allPositions(), [](const Position& p, MoveEntry* out) { return generateQuiets(p, out); });
}
BENCHMARK(BM_GenerateQuiets);

void BM_GenerateQuietsUnfiltered(benchmark::State& state) {
  runGenerator(state, allPositions(),
               [](const Position& p, MoveEntry* out) { return generateQuietsUnfiltered(p, p.sideToMove(), out); });
}
BENCHMARK(BM_GenerateQuietsUnfiltered);

void BM_GenerateDefences(benchmark::State& state) {
  // Only positions where mustDefend held at set-up are used, so the "positions" counter is smaller
  // than for the other generators unless it held for the whole set.
  runGenerator(state, positions().defending,
               [](const Position& p, MoveEntry* out) { return generateDefences(p, out); });
}
BENCHMARK(BM_GenerateDefences);

void BM_ThreatMoveFlag(benchmark::State& state) {
  auto ps = allPositions();
  std::vector<Move> firstThreat;
  MoveEntry moves[MAX_GENERATED_MOVES];
  for (Position* p : ps) {
    MoveEntry* end = generateThreats(*p, moves);
    // A position without threat moves gets the corner square instead, which keeps firstThreat[i]
    // paired with ps[i]. Choosing the moves before the loop leaves only threatMoveFlag in the
    // measured time.
    firstThreat.push_back(end != moves ? moves[0].move : makeMove(makeSquare(0, 0), p->sideToMove()));
  }
  for (auto _ : state)
    for (size_t i = 0; i < ps.size(); ++i) benchmark::DoNotOptimize(threatMoveFlag(*ps[i], firstThreat[i], false));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ps.size()));
}
BENCHMARK(BM_ThreatMoveFlag);

}  // namespace
}  // namespace tavlik
