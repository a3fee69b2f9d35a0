// Small readers over the threat data of a Position, shared by the threat
// assessment, the evaluation, the move generators and the threat-move flag.
//
// A threat entry is a Move-shaped word (see move.h): square, list colour,
// direction, the line mask and line kind of that direction, and the square's
// combined class for the list's colour.
#pragma once

#include "board/position.h"

namespace tavlik {

// Bits 25-30 of an entry: class in the high four bits, line kind in the low two.
constexpr uint32_t classAndKind(Move e) { return (e >> 25) & 0x3F; }
constexpr uint32_t classAndKind(int cls, int kind) { return uint32_t(cls) << 2 | uint32_t(kind); }

// Cell steps of the four line directions in x and y.
constexpr int DIRECTION_DX[DIRECTIONS] = {1, 0, 1, 1};
constexpr int DIRECTION_DY[DIRECTIONS] = {0, 1, -1, 1};

// Number of Black-forbidden squares, counted for both colours as the tables do.
inline int forbiddenTotal(const Position& pos) {
  return pos.classCount(Colour::X, CLASS_FORBIDDEN) + pos.classCount(Colour::O, CLASS_FORBIDDEN);
}

// The classes 7 to 10 that a colour holds, as a 4-bit set: bit 0 class 7
// (four-three), bit 1 class 8 (winning four), bit 2 class 9 (five-point),
// bit 3 class 10 (five on the board). Compared as numbers, the larger set has
// the stronger top threat.
inline unsigned topClasses(const Position& pos, Colour c) {
  const int16_t* n = pos.state().classCount[index(c)];
  return unsigned(n[CLASS_FOUR_THREE] > 0) | unsigned(n[CLASS_WIN_FOUR] > 0) << 1 |
         unsigned(n[CLASS_FIVE_POINT] > 0) << 2 | unsigned(n[CLASS_FIVE] > 0) << 3;
}

inline bool canFour(const Position& pos, Colour c) { return pos.state().canFour[index(c)] != 0; }

inline int lineCode(const Position& pos, Square s, int d, Colour c) { return codeOf(pos.entry(s, d), c); }
inline uint32_t lineWord(const Position& pos, Square s, int d, Colour c) { return wordOf(pos.entry(s, d), c); }
inline int lineKind(const Position& pos, Square s, int d, Colour c) { return wordKind(lineWord(pos, s, d, c)); }

// The colour's line codes at s show a double four: a code 7 in some
// direction, or fours (codes 10 to 12) in two or more directions.
inline bool isDoubleFourPoint(const Position& pos, Square s, Colour c) {
  int fours = 0;
  for (int d = 0; d < DIRECTIONS; ++d) {
    const int code = lineCode(pos, s, d, c);
    if (code == CODE_DOUBLE_FOUR_LINE) return true;
    fours += code >= CODE_FOUR && code <= CODE_OPEN_FOUR;
  }
  return fours >= 2;
}

constexpr bool isOpenThree(int code) { return code == CODE_SPLIT_THREE || code == CODE_STRAIGHT_THREE; }

// Number of directions in which the colour's line code at s is an open three.
inline int openThreeLines(const Position& pos, Square s, Colour c) {
  int n = 0;
  for (int d = 0; d < DIRECTIONS; ++d) n += isOpenThree(lineCode(pos, s, d, c));
  return n;
}

// Square `steps` cells from s along direction d, or -1 when that is off the board.
inline int squareAlong(const Position& pos, Square s, int d, int steps) {
  const int x = squareX(s) + steps * DIRECTION_DX[d];
  const int y = squareY(s) + steps * DIRECTION_DY[d];
  return pos.onBoard(x, y) ? int(makeSquare(x, y)) : -1;
}

// Calls f(square) for every on-board cell named by an 11-bit line mask around
// square s along direction d (bit k is the cell at offset k - 5), lowest first.
template <class F>
inline void forEachMaskCell(const Position& pos, Square s, int d, uint32_t mask, F&& f) {
  while (mask) {
    const int k = __builtin_ctz(mask);
    mask &= mask - 1;
    const int q = squareAlong(pos, s, d, k - 5);
    if (q >= 0) f(Square(q));
  }
}

// The same for the line mask, square and direction of a threat entry.
template <class F>
inline void forEachMaskCell(const Position& pos, Move entry, F&& f) {
  forEachMaskCell(pos, squareOf(entry), directionOf(entry), lineMaskOf(entry), f);
}

// True when some entry of the list lies on square s and satisfies pred(entry).
template <class P>
inline bool listHasOn(const ThreatList& list, Square s, P&& pred) {
  for (uint32_t i = 0; i < list.count; ++i) {
    const Move e = list.entries[i];
    if (squareOf(e) == s && pred(e)) return true;
  }
  return false;
}

}  // namespace tavlik
