// Squares, cell codes, the Move word and the four line directions.
//
// Every part of the engine names a square by a 10-bit index and a stone or a
// move by a 32-bit Move word that also carries the line information the threat
// machinery attaches to it.
#pragma once

#include <cstdint>
#include <string>

#include "board/colour.h"

namespace tavlik {

// ---------------------------------------------------------------------------
// Square index: x * 32 + y.
//
//   bits 5-9  x  (first protocol coordinate, bounded by the board width)
//   bits 0-4  y  (second protocol coordinate, bounded by the height)
//
// A field value of 31 means "no coordinate"; such a square is never on a board.
// Boards are 5..20 on each side.
using Square = uint32_t;

constexpr int MAX_BOARD = 20;
constexpr int MIN_BOARD = 5;
constexpr Square NO_COORD = 31;
constexpr int SQUARE_SPACE = 1024;
// Square-indexed arrays of a Position: x up to 21 for line data, 19 for classes.
constexpr int SQUARE_SLOTS = 704;
constexpr int CLASS_SLOTS = 640;

constexpr Square makeSquare(int x, int y) { return Square(x) * 32 + Square(y); }
constexpr int squareX(uint32_t s) { return int((s >> 5) & 31); }
constexpr int squareY(uint32_t s) { return int(s & 31); }

// ---------------------------------------------------------------------------
// Cell codes: 2 bits per cell in the line words, and the colour field of a
// Move word (shifted to bits 10-11: the colour bits of colour.h).
enum CellCode : uint32_t { CELL_EMPTY = 0, CELL_X = 1, CELL_O = 2, CELL_BLOCK = 3 };

// ---------------------------------------------------------------------------
// The Move word (32 bits):
//
//   bit  31     forced: set by the generators on moves that must be played
//   bits 27-30  combined class 0..10 of the square for the word's colour
//   bits 25-26  line kind: 1 five, 2 four, 3 three or two, 0 other
//   bits 14-24  line mask: bit k is the cell at offset k - 5 along the direction
//   bits 12-13  direction 0..3
//   bits 10-11  colour: 1 X, 2 O, 3 block, 0 none (COLOUR_X, ... of colour.h)
//   bits  0-9   square
//
// Bits 0-11 identify a move; the fields above are annotations. 0 is "no move";
// square 1023 with no colour (low bits 0x3FF) is the null move.
using Move = uint32_t;

constexpr Move MOVE_NONE = 0;
constexpr Move MOVE_NULL = 0x3FF;

constexpr Move makeMove(Square s, uint32_t colourBits) { return s | colourBits; }
constexpr Move makeMove(Square s, Colour c) { return s | bitsOf(c); }
constexpr Square squareOf(Move m) { return m & 0x3FF; }
constexpr uint32_t colourOf(Move m) { return m & COLOUR_MASK; }   // colour bits
constexpr uint32_t moveKey(Move m) { return m & 0xFFF; }          // square + colour
constexpr uint32_t moveIndex(Move m) { return m & 0x7FF; }        // square + X bit
constexpr int directionOf(Move m) { return int((m >> 12) & 3); }
constexpr uint32_t lineMaskOf(Move m) { return (m >> 14) & 0x7FF; }
constexpr int lineKindOf(Move m) { return int((m >> 25) & 3); }
constexpr int classOf(Move m) { return int((m >> 27) & 15); }
constexpr bool isForced(Move m) { return (m >> 31) != 0; }
constexpr bool sameMove(Move a, Move b) { return moveKey(a) == moveKey(b); }
constexpr bool sameSquare(Move a, Move b) { return squareOf(a) == squareOf(b); }

constexpr Move withDirection(Move m, int d) { return (m & ~(3u << 12)) | (uint32_t(d) << 12); }
constexpr Move withClass(Move m, int c) { return (m & ~(15u << 27)) | (uint32_t(c) << 27); }
// Bits 14-26 (line mask and line kind) from bits 0-12 of a pattern-table word.
constexpr Move withLineWord(Move m, uint32_t word) { return (m & ~(0x1FFFu << 14)) | ((word & 0x1FFFu) << 14); }
constexpr Move withForced(Move m) { return m | 0x80000000u; }
constexpr uint32_t FORCED_BIT = 0x80000000u;

// ---------------------------------------------------------------------------
// Line directions and the step one cell along them adds to the square index.
//   0: x + 1   1: y + 1   2: x + 1, y - 1   3: x + 1, y + 1
constexpr int DIRECTIONS = 4;
constexpr int DIRECTION_STEP[DIRECTIONS] = {32, 1, 31, 33};

// Move-list entry used by the generators and the move picker.
struct MoveEntry {
  Move move;
  int32_t score;
};

// The move of a list slot: a Move array or the move half of a MoveEntry.
inline Move& moveIn(Move& slot) { return slot; }
inline Move& moveIn(MoveEntry& slot) { return slot.move; }

// For every set bit k of the line mask of `word` (lowest first) write a word on
// the square `word` + (k - 5) * step, with bits 10-31 copied from `word`, into
// a Move or MoveEntry array. Returns the end of what was written.
template <class Slot>
inline Slot* expandLine(Move word, Slot* out) {
  uint32_t mask = lineMaskOf(word);
  const int step = DIRECTION_STEP[directionOf(word)];
  const Move upper = word & ~0x3FFu;
  const int base = int(squareOf(word)) - 5 * step;
  while (mask) {
    const int k = __builtin_ctz(mask);
    mask &= mask - 1;
    moveIn(*out++) = upper | Square(base + k * step);
  }
  return out;
}

// Short name of a move for analysis output. In GUI mode: the letter of y
// followed by width - x ("h8"); otherwise the colour character, the letter of x
// and y ("Xh7"). Empty for the no move and for a word with a coordinate of 31
// (the null move, off-board markers).
// Writes into one shared buffer under a lock and returns a copy, so any thread
// may call it.
std::string moveToText(Move m, int width, bool guiMode);

}  // namespace tavlik
