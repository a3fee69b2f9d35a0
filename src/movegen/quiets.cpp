// The quiet generator: every candidate square on which the mover has no
// threat of class 3 or above (those come from the threat generator).

#include "movegen/generator_support.h"

namespace tavlik {

namespace {

template <int Mover>
MoveEntry* quiets(const Position& pos, MoveEntry* out, bool filter) {
  MoveSink sink(out, MAX_GENERATED_MOVES);
  if (pos.stoneCount() == 0) {
    sink.push(plainMove<Mover>(centreSquare(pos)));
    return sink.cur;
  }
  forEachCandidate(pos, [&](Square s) {
    if (pos.squareClass(s, Mover) <= CLASS_THREE_TWO) sink.push(plainMove<Mover>(s));
  });
  return filter ? removeForbidden(pos, Mover, out, sink.cur, true) : sink.cur;
}

}  // namespace

MoveEntry* generateQuiets(const Position& pos, MoveEntry* out) {
  return forMover(pos, [&]<int Own, bool Black>() { return quiets<Own>(pos, out, Black); });
}

MoveEntry* generateQuietsUnfiltered(const Position& pos, int colourIndex, MoveEntry* out) {
  return colourIndex == 0 ? quiets<0>(pos, out, false) : quiets<1>(pos, out, false);
}

}  // namespace tavlik
