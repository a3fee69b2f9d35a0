// Static threat assessment: is the game already decided by forcing moves, and
// must the side to move answer the opponent's threat?
//
// Everything here reads the class counts, can-four flags and threat lists that
// the Position keeps up to date, and touches the threat lists only when a count
// says there is something to find, so the common case costs a few compares.
//
// assessThreats returns a signed distance h:
//   0      undecided;
//   h > 0  the side to move wins, its five standing h - 1 plies from now;
//   h < 0  it loses, the opponent's five standing -h - 1 plies from now.
// Wins come back as 1, 2, 4, 6 or odd values above 6 (a four-three chain),
// losses as -1, -3, -5 or below.
//
// "Own" is the side to move, "opp" the other.
// All functions run on the thread that owns the Position; assessThreats makes
// and takes back moves on it and leaves it exactly as it found it.
#pragma once

#include "board/position.h"
#include "threats/threat_reading.h"

namespace tavlik {

// The decision for the side to move (see above). Makes and undoes moves.
int assessThreats(Position& pos);

// True when the opponent's threat is ahead of the side to move's own, so that
// the side to move has to defend.
bool mustDefend(const Position& pos);

// White to move: White can make a four whose five-point is a square forbidden
// to Black (or make a four on such a square), so Black cannot block. False
// when Black is to move.
bool forbiddenPointWin(const Position& pos);

// True when `blackList` holds an entry of class 1 (a Black-forbidden square)
// through which `white` has a four line (line kind 2).
bool forbiddenListTest(const Position& pos, const ThreatList& blackList, Colour white);

}  // namespace tavlik
