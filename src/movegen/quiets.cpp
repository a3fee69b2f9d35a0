// The quiet generator: every candidate square on which the mover has no
// threat of class 3 or above (those come from the threat generator).

#include "movegen/generator_support.h"

namespace tavlik {

namespace {

// Black's forbidden squares are removed (unless all are forbidden); a White
// mover's list is not filtered.
template <Colour Mover, bool Black>
MoveEntry* quiets(const Position& pos, MoveEntry* out) {
  MoveSink sink(out, MAX_GENERATED_MOVES);
  if (pos.stoneCount() == 0) {
    sink.push(plainMove<Mover>(centreSquare(pos)));
    return sink.cur;
  }
  forEachCandidate(pos, [&](Square s) {
    if (pos.squareClass(s, Mover) <= CLASS_THREE_TWO) sink.push(plainMove<Mover>(s));
  });
  if constexpr (Black) return removeForbidden(pos, Mover, out, sink.cur, IfAllForbidden::KEEP);
  return sink.cur;
}

}  // namespace

MoveEntry* generateQuiets(const Position& pos, MoveEntry* out) {
  return forMover(pos, [&]<Colour Own, bool Black>() { return quiets<Own, Black>(pos, out); });
}

MoveEntry* generateQuietsUnfiltered(const Position& pos, Colour colour, MoveEntry* out) {
  constexpr bool UNFILTERED = false;  // generated as for a White mover
  return colour == Colour::X ? quiets<Colour::X, UNFILTERED>(pos, out) : quiets<Colour::O, UNFILTERED>(pos, out);
}

}  // namespace tavlik
