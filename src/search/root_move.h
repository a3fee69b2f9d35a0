// A candidate move at the root with what the searches learnt about it.
//
// Each search thread owns its own list. The principal variation is a fixed
// array so that the root search never allocates while it updates it.
#pragma once

#include <cstdint>

#include "board/move.h"
#include "search/score.h"

namespace tavlik {

struct RootMove {
  int score = -VALUE_INFINITE;          // value after the latest search; -INFINITE when it failed low
  int previousScore = -VALUE_INFINITE;  // score before the current iteration
  int lastValue = -VALUE_INFINITE;      // value of the most recent search, kept on a fail low
  int scoreDepth = 0;                   // iteration depth that set `score`
  int previousDepth = 0;                // iteration depth that set `previousScore`
  bool duplicate = false;               // marker of the root filter
  int pvLength = 1;
  Move pv[MAX_PLY + 1] = {};            // pv[0] is the move itself

  RootMove() = default;
  explicit RootMove(Move m) { pv[0] = m; }

  Move move() const { return pv[0]; }
  bool operator==(Move m) const { return sameMove(pv[0], m); }

  // pv = m followed by the zero-terminated line `child`.
  void setPv(Move m, const Move* child) {
    pv[0] = m;
    pvLength = 1;
    if (child)
      for (const Move* p = child; *p && pvLength < MAX_PLY; ++p) pv[pvLength++] = *p;
  }
};

// Higher score first; on equal scores the higher previous score; otherwise
// the order stays (the sort is stable).
inline bool rootMoveBefore(const RootMove& a, const RootMove& b) {
  return a.score != b.score ? a.score > b.score : a.previousScore > b.previousScore;
}

// Stable insertion sort of [first, last): the lists are short and this never
// allocates.
template <typename It>
void stableSortRootMoves(It first, It last) {
  for (It i = first + (first != last); i < last; ++i) {
    if (!rootMoveBefore(*i, *(i - 1))) continue;
    auto value = std::move(*i);
    It j = i;
    do {
      *j = std::move(*(j - 1));
      --j;
    } while (j != first && rootMoveBefore(value, *(j - 1)));
    *j = std::move(value);
  }
}

}  // namespace tavlik
