// Static order of quiet moves by their shape: what the mover's and the
// opponent's line codes and classes on a square, and its positional value,
// say about the square being the move to play. The odds were fitted to the
// moves played in self-play games (a softmax over each position's quiet
// moves, tools/tune/policy.cpp) and are in 1/1024 of a natural-log unit. The
// move picker adds them to the statistics of quiet moves, which start every
// game empty and would otherwise order by the positional value alone.
//
// Reads only the position of the calling thread.
#pragma once

#include "board/position.h"

namespace tavlik {

// Scale of the odds against the history scores (1024: one log unit is 1024).
constexpr int QUIET_SHAPE_SCALE = 1024;
// By the line code of a direction through the square, for the mover and for
// the opponent: the mover's closed threes, the opponent's threes and fours
// (blocking them).
constexpr int OWN_CODE_ODDS[16] = {0, 0, 0, 562, -5351, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int OPPONENT_CODE_ODDS[16] = {0, 0, 0, 247, -17, 0, 0, 0, 1199, 2152, 1257, 1786, 0, 0, 0, 0};
// By the square's class for the mover (a quiet move has 0 to 2) and for the
// opponent.
constexpr int OWN_CLASS_ODDS[CLASS_COUNT] = {0, 0, 2039, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int OPPONENT_CLASS_ODDS[CLASS_COUNT] = {0, 0, 994, 828, 1251, 1909, 171, 3792, 0, 0, 0};
// Per 1024 units of the square's positional value.
constexpr int POSITIONAL_ODDS = 3318;

// The odds of an empty square for the side to move.
inline int quietShapeOdds(const Position& pos, Square s) {
  const Colour us = pos.sideToMove(), them = opponent(us);
  int odds = OWN_CLASS_ODDS[pos.squareClass(s, us)] + OPPONENT_CLASS_ODDS[pos.squareClass(s, them)] +
             pos.positional(s) * POSITIONAL_ODDS / 1024;
  for (int d = 0; d < DIRECTIONS; ++d) {
    const LineEntry e = pos.entry(s, d);
    odds += OWN_CODE_ODDS[codeOf(e, us) & 15] + OPPONENT_CODE_ODDS[codeOf(e, them) & 15];
  }
  return odds;
}

}  // namespace tavlik
