// Renju forbidden points: Black may not play a double three, a double four or
// an overline unless the same move makes five.
//
// The line tables already settle what one line shows (overline, double four on
// one line, five). What needs several lines is decided here when a square's
// class pair is computed: Black's combined class 6 (two open threes), 7 (a four
// and open threes) or 8 (open four, or two fours) is refined, 1 meaning
// forbidden. Whether an open three is real, i.e. can still become a legal
// open four, is found by a recursive look-ahead that puts temporary Black
// stones on the board (board cell and line words only); they are always
// removed before a call returns. The stored entries and classes of the
// Position are never changed.
#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/patterns.h"
#include "board/position.h"

namespace tavlik {

// Black's class refined from its combined class `cls` at the square q (6, 7
// and 8 are refined; any other class is returned unchanged).
int refineBlackClass(Position& pos, Square q, int cls);

// Whether Black's refined class of q, of combined class `cls`, depends on the
// look-ahead, i.e. on stones beyond q's own four windows: classes 6 and 7, and
// 8 when q has two or more open-three lines and at most one four line. Every
// other class follows from q's stored line codes alone.
bool needsLookahead(const Position& pos, Square q, int cls);

// Class pair of an on-board square from its unrefined pair (combinedPairAt):
// Black's class refined.
inline uint16_t classPairFrom(Position& pos, Square q, uint16_t pair) {
  const int black = pairClass(pair, pos.black());
  if (black < CLASS_DOUBLE_THREE || black > CLASS_WIN_FOUR) return pair;
  return withPairClass(pair, pos.black(), refineBlackClass(pos, q, black));
}

// Class pair of an on-board square: low byte X's class, high byte O's, each
// the combined class of its stored line codes, Black's refined.
inline uint16_t classPair(Position& pos, Square q) { return classPairFrom(pos, q, pos.combinedPairAt(q)); }

// How many of Black's open threes through the empty square q are real:
// 0, 1 or 2 (two or more).
int countRealThrees(Position& pos, Square q);

// Whether Black can make a legal open four on the on-board cell `point` in
// direction `dir` (the direction of the three it completes).
bool isRealFourPoint(Position& pos, Square point, int dir);

// Black's open three through the empty square s in direction dir, told apart
// by its shape on the seven cells at offsets -3..+3 (as the board stands,
// temporary stones included): the offsets along the line where Black would
// make the open four, in the order to try them; 0 ends the list. Shared by
// the look-ahead (is the three real?) and the White defence generator (where
// would Black extend it?).
const int8_t* openThreeFourPoints(const Position& pos, Square s, int dir);

// Black's lines through q by its stored entries: four lines (line kind 2) and
// open-three lines (codes 8 and 9).
struct BlackLines {
  int fours = 0, threes = 0;
};
BlackLines blackLines(const Position& pos, Square q);

// The rule a forbidden point breaks.
enum class ForbiddenReason : uint8_t { DOUBLE_THREE, DOUBLE_FOUR, OVERLINE };

// Which rule Black's move on q breaks, for a square whose class for Black is
// forbidden. When several apply, one is named: an overline first, then a
// double four (on one line or on two), else a double three.
ForbiddenReason forbiddenReason(const Position& pos, Square q);

}  // namespace tavlik
