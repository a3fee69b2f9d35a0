// Static order of moves by their shape: what the mover's and the opponent's
// line codes and classes on a square, and its positional value, say about the
// square being the move to play. One table of odds per stage of the move
// picker (quiet moves, threat moves, defence moves), each fitted to the moves
// played in self-play games as a softmax over that stage's moves in every
// position (tools/tune/policy.cpp, tavlik-policy); the odds are in 1/1024 of
// a natural-log unit. The move picker adds them to the move statistics,
// which start every game empty.
//
// Reads only the position of the calling thread.
#pragma once

#include "board/position.h"

namespace tavlik {

struct ShapeOdds {
  int ownClass[CLASS_COUNT];       // by the square's class for the mover
  int opponentClass[CLASS_COUNT];  // and for the opponent
  int ownCode[16];                 // by the line code of each direction through it, for the mover
  int opponentCode[16];            // and for the opponent
  int positional;                  // per 1024 units of the square's positional value
};

// Quiet moves (class 0 to 2 for the mover): its closed threes, the
// opponent's threes and fours that the move blocks.
constexpr ShapeOdds QUIET_ODDS = {
    {0, 0, 2039, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 994, 828, 1251, 1909, 171, 3792, 0, 0, 0},
    {0, 0, 0, 562, -5351, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 247, -17, 0, 0, 0, 1199, 2152, 1257, 1786, 0, 0, 0, 0},
    3318,
};

// Threat moves (class 3 and up for the mover). The fit gives the positional
// value no weight here; 512 keeps the half of it that ordered threat moves
// before the table.
constexpr ShapeOdds THREAT_ODDS = {
    {0, 0, 0, -344, -387, 593, 1180, 1178, 0, 0, 0},
    {0, 0, 596, 835, 924, 1254, 1042, 249, -322, 0, 0},
    {0, 0, 0, 429, 0, 0, 0, 0, 475, 1349, 386, -254, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 200, 200, 200, 200, 200, 200, 200, 0},
    512,
};

// Defence moves (the mover must answer a threat).
constexpr ShapeOdds DEFENCE_ODDS = {
    {-615, 0, -884, -615, -82, 631, -1633, 2746, 1183, 0, 0},
    {-1104, -968, -650, -698, -430, -158, 416, 334, 987, 0, 0},
    {0, 0, 0, 392, 0, 0, 0, 0, 769, 1040, 897, 877, -1915, 0, 0, 0},
    {0, 0, 0, 70, 0, 0, 0, 0, 425, 834, 367, -4208, 734, 0, 0, 0},
    359,
};

// The odds of an empty square for the side to move.
inline int shapeOdds(const ShapeOdds& odds, const Position& pos, Square s) {
  const Colour us = pos.sideToMove(), them = opponent(us);
  int sum = odds.ownClass[pos.squareClass(s, us)] + odds.opponentClass[pos.squareClass(s, them)] +
            pos.positional(s) * odds.positional / 1024;
  for (int d = 0; d < DIRECTIONS; ++d) {
    const LineEntry e = pos.entry(s, d);
    sum += odds.ownCode[codeOf(e, us) & 15] + odds.opponentCode[codeOf(e, them) & 15];
  }
  return sum;
}

}  // namespace tavlik
