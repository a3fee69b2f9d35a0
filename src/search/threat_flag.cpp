#include "search/threat_flag.h"

#include "threats/assess.h"

namespace tavlik {

bool threatMoveFlag(const Position& pos, Move move, bool threatened) {
  const Colour m = pos.sideToMove(), q = opponent(m);
  // 1. A square of class 3 or less makes no threat worth the name.
  if (pos.squareClass(squareOf(move), m) <= CLASS_THREE) return false;

  // 2. The mover's threats come first: a four-three or better, a double three
  //    the opponent cannot stop with a four, or a four through a forbidden point.
  const unsigned topM = topClasses(pos, m), topQ = topClasses(pos, q);
  const bool mHasDoubleThree = pos.classCount(m, CLASS_DOUBLE_THREE) > 0;
  const bool highestAhead = (topM ? 31 - __builtin_clz(topM) : -1) >= (topQ ? 31 - __builtin_clz(topQ) : -1);
  if (highestAhead && (topM != 0 || (mHasDoubleThree && !canFour(pos, q)) ||
                       (pos.black() == q && forbiddenTotal(pos) > 0 && canFour(pos, m) &&
                        forbiddenListTest(pos, pos.threats(q), m))))
    return !threatened;

  // 3. Otherwise the highest class of 7 to 10 held decides.
  for (unsigned bit = 8; bit != 0; bit >>= 1) {
    if (topQ & bit) return false;
    if (topM & bit) return !threatened;
  }

  // 4. No such class on either side.
  if (pos.classCount(q, CLASS_DOUBLE_THREE) > 0 && !canFour(pos, m) && !mHasDoubleThree) return false;
  return pos.classCount(q, CLASS_FORBIDDEN) > 0 ? false : !threatened;
}

}  // namespace tavlik
