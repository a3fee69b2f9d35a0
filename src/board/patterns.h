// Line-pattern tables: what a stone on the middle cell of an 11-cell window
// makes for each colour, which cells of the window are its key points, and
// which cells must be refreshed when the middle cell changes. Black's Renju
// restrictions (overline, double four on one line) are built in, so there is
// one set of tables for "Black is X" and one for "Black is O".
//
// Window code (22 bits): bits 2k, 2k+1 hold the cell at offset k - 5 from the
// centre (cell codes of move.h), so the centre is in bits 10-11. Cells beyond
// a line's ends read as 3 (blocked).
//
// Line entry (64 bits), one per window code:
//
//   bits 48-63  word for O   (bits 0-10 line mask, 11-12 line kind, 13 flag)
//   bits 32-47  word for X
//   bits 24-31  stone score of O (used when the centre holds an O stone)
//   bits 16-23  stone score of X (used when the centre holds an X stone)
//   bits  8-15  line code for O
//   bits  0-7   line code for X
//
// Bits 0-12 of a word are copied into bits 14-26 of a Move word when a threat
// entry is made from it. Only the words of codes above 5 are read as threats;
// bit 13 marks the quiet codes 0, 1 and 2.
//
// Update-mask table (16 bits), one per window code taken after the centre
// changed: the cells (11-bit mask, window order) whose line entries the change
// can affect, whatever lies beyond the window; for an empty centre, what any
// stone leaving it can affect. It never names an occupied cell. Stored code-2
// entries and the stone scores of empty cells may go stale; nothing relies on
// them.
//
// Two sets of both tables exist, for Black = X and Black = O; the second is
// the colour exchange of the first. Together they take 80 MiB, built from the
// rules at start-up (pattern_build.h) and read-only afterwards. The set in use
// is chosen by selectPatternSet(), only on the command thread while no search
// runs; every Position in the process reads through the same pointers, and
// any thread may read the tables without locks.
#pragma once

#include <cstdint>

#include "board/colour.h"

namespace tavlik {

// Line codes for one colour at one square and direction.
enum LineCode : uint8_t {
  CODE_OCCUPIED = 0,
  CODE_NONE = 1,
  CODE_TWO = 2,
  CODE_CLOSED_THREE = 3,
  CODE_DOUBLE_CLOSED_THREE = 4,
  CODE_OVERLINE = 6,         // Black only
  CODE_DOUBLE_FOUR_LINE = 7, // Black only
  CODE_SPLIT_THREE = 8,
  CODE_STRAIGHT_THREE = 9,
  CODE_FOUR = 10,
  CODE_FOUR_THREE_LINE = 11,
  CODE_OPEN_FOUR = 12,
  CODE_FIVE = 13,
  CODE_FIVE_ON_BOARD = 14,
};

// Combined classes of a square for one colour (from its four line codes).
enum SquareClass : uint8_t {
  CLASS_NONE = 0,
  CLASS_FORBIDDEN = 1,      // Black only
  CLASS_THREE_TWO = 2,
  CLASS_THREE = 3,
  CLASS_FOUR = 4,
  CLASS_FOUR_PLUS = 5,
  CLASS_DOUBLE_THREE = 6,
  CLASS_FOUR_THREE = 7,
  CLASS_WIN_FOUR = 8,       // open four or double four
  CLASS_FIVE_POINT = 9,
  CLASS_FIVE = 10,          // a five already stands through the square
};

// Line kinds of a table word (and of bits 25-26 of a Move word).
enum LineKind : uint8_t { KIND_OTHER = 0, KIND_FIVE = 1, KIND_FOUR = 2, KIND_THREE = 3 };

constexpr uint32_t WINDOW_COUNT = 1u << 22;
constexpr uint32_t WINDOW_MASK = WINDOW_COUNT - 1;

using LineEntry = uint64_t;

constexpr int codeX(LineEntry e) { return int(e & 0xFF); }
constexpr int codeO(LineEntry e) { return int((e >> 8) & 0xFF); }
constexpr int stoneScoreX(LineEntry e) { return int((e >> 16) & 0xFF); }
constexpr int stoneScoreO(LineEntry e) { return int((e >> 24) & 0xFF); }
constexpr uint32_t wordX(LineEntry e) { return uint32_t((e >> 32) & 0xFFFF); }
constexpr uint32_t wordO(LineEntry e) { return uint32_t(e >> 48); }
constexpr int codeOf(LineEntry e, Colour c) { return int((e >> (8 * index(c))) & 0xFF); }
constexpr uint32_t wordOf(LineEntry e, Colour c) { return uint32_t((e >> (32 + 16 * index(c))) & 0xFFFF); }
constexpr uint32_t WORD_QUIET = 1u << 13;  // bit 13: codes 0, 1 and 2
constexpr uint32_t wordMask(uint32_t w) { return w & 0x7FF; }
constexpr int wordKind(uint32_t w) { return int((w >> 11) & 3); }

// Window code of cell i of a line word.
constexpr uint32_t windowAt(uint64_t lineWord, int cell) { return uint32_t(lineWord >> (2 * cell)) & WINDOW_MASK; }

struct PatternTables {
  // Current set, switched together by selectPatternSet().
  static const LineEntry* line;        // WINDOW_COUNT entries
  static const uint16_t* updateMask;   // WINDOW_COUNT entries, 11-bit masks
  // Combined class by c0 + 16 c1 + 256 c2 + 4096 c3 (line codes of the four
  // directions for one colour). Serves both colours and both sets.
  static uint8_t combined[65536];
};

// Fill the combined-class table. Must run before the first Position exists.
// Idempotent and safe to call from several threads.
void initCombinedClasses();
// Build both table sets (and the combined classes) once, select the set for
// Black = X. Later calls return at once; safe to call from several threads.
void initPatternTables();
// Select the set for the given Black colour. Builds the tables if not yet
// built.
void selectPatternSet(Colour black);
// The Black colour of the selected set.
Colour selectedBlack();

// Access to one set regardless of the selection (tests and diagnostics).
const LineEntry* lineTableFor(Colour black);
const uint16_t* updateMaskTableFor(Colour black);

inline int combinedClass(int c0, int c1, int c2, int c3) {
  return PatternTables::combined[c0 + 16 * c1 + 256 * c2 + 4096 * c3];
}

}  // namespace tavlik
