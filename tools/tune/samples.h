// Which positions of a played game the evaluation tuner learns from: every
// position after the opening where the side to move need not defend and
// neither side has a four-three point or better.
//
// A side with a four-three point or better has a win in hand that the threat
// searches find; the evaluation does not decide such positions, and their
// near-certain results would drive the weights of those classes without
// bound. They are left out, so those weights stay as they are.
#pragma once

#include "board/patterns.h"
#include "board/position.h"
#include "threats/assess.h"

namespace tavlik {

inline bool decidedByThreats(const Position& pos) {
  for (Colour c : COLOURS)
    for (int k = CLASS_FOUR_THREE; k <= CLASS_FIVE_POINT; ++k)
      if (pos.classCount(c, k) > 0) return true;
  return false;
}

// `stones` is the number of stones on the board, `openingStones` the
// opening's.
inline bool isTuningSample(const Position& pos, int stones, int openingStones) {
  return stones >= openingStones && !mustDefend(pos) && !decidedByThreats(pos);
}

}  // namespace tavlik
