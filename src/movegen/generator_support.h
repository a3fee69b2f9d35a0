// Building blocks shared by the move generators: the bounded output writer,
// the three shapes of generated move, candidate-square iteration and the
// forbidden filter. Internal to movegen/.
#pragma once

#include "board/position.h"
#include "movegen/generators.h"
#include "threats/threat_reading.h"

namespace tavlik {

// Appends moves to a caller array and never writes past its capacity.
struct MoveSink {
  MoveEntry* const begin;
  MoveEntry* cur;
  MoveEntry* const limit;

  MoveSink(MoveEntry* out, int capacity) : begin(out), cur(out), limit(out + capacity) {}

  bool empty() const { return cur == begin; }
  int size() const { return int(cur - begin); }

  void push(Move m) {
    if (cur != limit) (cur++)->move = m;
  }

  // The line expansion of `word`: one move per set bit of its line mask.
  void pushLine(Move word) {
    constexpr int MAX_LINE_CELLS = 11;
    if (limit - cur >= MAX_LINE_CELLS) {
      cur = expandLine(word, cur);
    } else {
      Move cells[MAX_LINE_CELLS];
      const Move* end = expandLine(word, cells);
      for (const Move* c = cells; c != end; ++c) push(*c);
    }
  }
};

// Runs a generator written over the mover's colour and whether the mover is
// Black: returns f.template operator()<Own, Black>() for the side to move,
// e.g. forMover(pos, [&]<Colour Own, bool Black>() { return gen<Own, Black>(pos, out); }).
template <class F>
inline MoveEntry* forMover(const Position& pos, F&& f) {
  const bool black = pos.blackToMove();
  if (pos.sideToMove() == Colour::X)
    return black ? f.template operator()<Colour::X, true>() : f.template operator()<Colour::X, false>();
  return black ? f.template operator()<Colour::O, true>() : f.template operator()<Colour::O, false>();
}

// A threat entry turned into the mover's move: colour replaced, rest kept.
template <Colour Mover>
constexpr Move entryMove(Move entry) {
  return (entry & ~COLOUR_MASK) | bitsOf(Mover);
}

// A move carrying only square and colour (and optionally a direction).
template <Colour Mover>
constexpr Move plainMove(Square s, int direction = 0) {
  return s | bitsOf(Mover) | uint32_t(direction) << 12;
}

inline Square centreSquare(const Position& pos) { return makeSquare(pos.width() / 2, pos.height() / 2); }

// Calls f(square) for every empty square of the candidate area, in row order:
// x ascending, then y ascending.
template <class F>
inline void forEachCandidate(const Position& pos, F&& f) {
  const StateRecord& st = pos.state();
  for (int x = 0; x < pos.width(); ++x) {
    uint32_t row = (st.candidate[x + 3] >> 3) & pos.emptyRow(x);
    while (row) {
      const int y = __builtin_ctz(row);
      row &= row - 1;
      f(makeSquare(x, y));
    }
  }
}

// Every candidate square for the mover (the centre on an empty board).
template <Colour Mover>
inline void pushAllCandidates(const Position& pos, MoveSink& out) {
  if (pos.stoneCount() == 0) {
    out.push(plainMove<Mover>(centreSquare(pos)));
    return;
  }
  forEachCandidate(pos, [&](Square s) { out.push(plainMove<Mover>(s)); });
}

// What removeForbidden does with a list exactly as long as the number of
// forbidden squares (every candidate forbidden): KEEP leaves it whole, so
// that such a position still has moves.
enum class IfAllForbidden : bool { REMOVE, KEEP };

// Removes, keeping the order, every move in [begin, end) on a square
// forbidden to the mover (class 1), except as `ifAll` says. Returns the new
// end.
inline MoveEntry* removeForbidden(const Position& pos, Colour mover, MoveEntry* begin, MoveEntry* end,
                                  IfAllForbidden ifAll) {
  if (ifAll == IfAllForbidden::KEEP && end - begin == forbiddenTotal(pos)) return end;
  if (pos.classCount(mover, CLASS_FORBIDDEN) == 0) return end;
  MoveEntry* kept = begin;
  for (MoveEntry* m = begin; m != end; ++m)
    if (pos.squareClass(squareOf(m->move), mover) != CLASS_FORBIDDEN) *kept++ = *m;
  return kept;
}

}  // namespace tavlik
