// What a search may do: which root moves it considers and when it must stop.
//
// The front end fills one SearchLimits per move request; startThinking copies
// it into the process-wide instance the search reads. It is copied only at the
// start of a search, so the lists may own heap memory. Times are integer
// milliseconds of the steady clock (now() of timeman.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/move.h"

namespace tavlik {

struct SearchLimits {
  std::vector<Move> searchMoves;        // if not empty, only root moves equal in the low 12 bits
  std::vector<Square> excludedSquares;  // no root move on these squares (the blocked list)
  int time = 0;                         // time left for the game
  int increment = 0;                    // time added per move
  int movesToGo = 0;                    // moves until the next time control (0: default horizon)
  int depth = 0;                        // maximum iteration depth, 0 = none
  int moveTime = 0;                     // fixed time for this move, 0 = none
  int turnTime = 0;                     // cap on the time for this move
  int moveOverhead = 0;                 // safety margin per move
  int boardArea = 0;                    // width x height
  uint64_t nodes = 0;                   // node budget, 0 = none
  int infinite = 0;                     // only an explicit stop ends the search
  int64_t startTime = 0;                // when the request arrived
  size_t multiPv = 1;                   // principal variations to search and report

  // Whether the search runs on a fixed budget rather than the clock: a depth,
  // a move time, no end but a stop, or a node budget given without any time
  // (a node budget beside a time limit is a second bound, not a replacement).
  bool fixedBudget() const { return depth || moveTime || infinite || (nodes && !time && !turnTime); }
};

}  // namespace tavlik
