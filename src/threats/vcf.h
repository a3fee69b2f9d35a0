// Victory by continuous fours (VCF): a short search, beyond the static threat
// assessment, for a win in which every move of the side to move is a four.
//
// The opponent's answer to a four is forced (the block, or a five of its
// own), so the tree is that of the mover's fours alone. It starts from a
// position that assessThreats left undecided, and each position after a
// block is decided by assessThreats first, which sees the last step (a five,
// a winning four, a four-three, a forbidden block). A line is given up where
// the opponent holds a five-point, so a counter-four ends it. The search
// deepens one four at a time, so that the short wins come first, and a
// position after a block already shown to hold no win within as many fours
// (the same fours made in another order) is not searched again.
//
// The result is a signed distance as assessThreats gives it: h > 0 a win, the
// five standing h - 1 plies from now, or 0 when none was found within
// `maxFours` fours in a line and `budget` fours tried (the budget is spent as
// the search goes and can run out). Makes and undoes moves; leaves the
// position as it found it.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace tavlik {

constexpr int VCF_LINE_FOURS = 16;  // the most fours a recorded line holds

// The moves of a win found: each four of the mover and the block that
// answers it, in turn; after the last block the assessment sees the win.
struct VcfLine {
  int fours = 0;
  Square squares[2 * VCF_LINE_FOURS];
};

// A time limit: the search reads `clock()` every VCF_CLOCK_INTERVAL fours and
// gives up, as when its budget runs out, once the clock reaches `deadline`.
constexpr int VCF_CLOCK_INTERVAL = 32;
struct VcfTimer {
  int64_t (*clock)();
  int64_t deadline;
};

// `maxFours` is at most VCF_LINE_FOURS when a line is asked for.
int findVcf(Position& pos, int maxFours, int& budget, VcfLine* line = nullptr, const VcfTimer* timer = nullptr);

}  // namespace tavlik
