// Swap2 opening decisions. Under Swap2 the first player places three stones
// (Black, White, Black); the second player then takes White and plays, swaps
// colours, or places two more stones and leaves the choice to the first
// player, who in turn plays or swaps. SWAP2BOARD hands the engine the stones
// placed so far and asks for its decision:
//
//   no stones     propose one of five fixed openings ("x,y x,y x,y")
//   three stones  play a move ("x,y"), "SWAP", or two more stones ("x,y x,y")
//   five stones   play a move or "SWAP"
//   other counts  no answer
//
// The decisions rest on synchronous searches of the game board (the search's
// move is taken back afterwards) and, for three stones, on trial boards: a
// random fourth stone drawn near the opening, after which a fifth stone is
// sought that leaves the position balanced. The randomness comes from the
// process-wide XorShift128 generator, so repeated commands differ.
//
// Threads: the command thread. Each search runs on the thread pool and is
// waited for before the command goes on, so no other command is read meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"

namespace tavlik {

class Engine;
class Position;
struct XorShift128;

// Scores (internal units) behind the decisions.
constexpr int SWAP_BELOW = -420;       // three stones: worse than this for us, swap at once
constexpr int PLAY_ABOVE = 780;        // three stones: better than this, play at once
constexpr int KEEP_MOVE_FROM = 180;    // otherwise play from this score up, else swap
constexpr int BALANCE_TARGET = 180;    // a balancing fifth stone aims at this score
constexpr int BALANCE_LOWEST = 140;    // ... and its best line may not fall below this
constexpr int BALANCE_HIGHEST = 220;   // ... nor its worst kept line rise above this

// Trial squares: at most this many draws make one batch, and the last draw of
// a batch is taken whatever the geometry rule says. One batch per attempt: if
// it finds no new square inside the candidate area, the attempt has failed.
// The attempts per three-stone decision.
constexpr int DRAWS_PER_BATCH = 10000;
constexpr int TRIAL_ATTEMPTS = 2;

// The fixed openings, three points each in letter-and-number notation.
constexpr const char* OPENINGS[] = {"h1h15i1", "g3h3i3", "h8h5h3", "n8o5n2", "h15i14i9"};

// --- The command -----------------------------------------------------------

// SWAP2BOARD: reads "x,y" lines until one containing "DONE" and answers as
// above. Stones alternate opponent, own, opponent, ...; the first line makes
// the opponent Black. A line that is not two numbers is answered "ERROR x,y
// or DONE expected after SWAP2BOARD" and ends the command without a decision.
// Returns false when the input ended inside the command (which ends there).
bool handleSwap2Board(Engine& engine);

// --- The parts, open to tests ----------------------------------------------

struct SearchOutcome {
  Move move;  // MOVE_NONE when the search had no move
  int score;
};

// A synchronous search of the Engine's board; the search's move is taken
// back from the board before this returns.
SearchOutcome searchAndUndo(Engine& engine);

enum class Swap2Reply { Swap, PlayMove, TryTrialStones };

// The three-stone decision before any trial: swap when the position is bad
// for us, play when it is good, otherwise look for two balancing stones.
Swap2Reply threeStoneReply(const SearchOutcome& outcome);
// The decision with five stones, and with three once the trials failed.
Swap2Reply finalReply(const SearchOutcome& outcome);

// Where trial fourth stones are drawn, from the first three stones S1, S2, S3
// of the move list and the centre K of the board (distances are Chebyshev):
//   rule A (S1 and S3 apart, distance > 2): near the centre (no farther than
//          the farthest opening stone), or close to exactly one of S1 and S3
//          and at least as far from the other as they are from each other;
//   rule B (S2 close to S1 or to S3): near S1, near S3 or near the centre;
//   rule C (otherwise): between 2 and H from both S1 and S3, near the centre,
//          H being half the larger distance of S2 from S1 and S3, rounded up.
struct TrialGeometry {
  enum Rule { A, B, C };

  Square s1, s2, s3, centre;
  int reach;  // R: the largest distance of an opening stone from the centre
  int d13;    // distance S1-S3
  int half;   // H
  Rule rule;

  // Needs at least three stones in the Position's move list.
  static TrialGeometry of(const Position& pos);
  bool accepts(Square b) const;
};

int chebyshev(Square a, Square b);

// Draws the fourth stone of one trial: a new square (not in `tried`) inside
// the candidate area, preferred by the geometry rule. Records it in `tried`.
// Nothing when the batch found no such square.
std::optional<Square> drawTrialSquare(const Position& pos, const TrialGeometry& geometry, XorShift128& rng,
                                      std::vector<Square>& tried);

// On the board with the trial stone (colours exchanged, the first player's
// side to move): a fifth stone after which the position is about even, found
// by searches of increasing depth over a narrowing candidate list, within a
// time budget of its own (no search runs past it). Nothing when no candidate
// stays balanced.
std::optional<Move> findBalancingMove(Engine& engine);

// The points of an opening on a board of width x height, "x,y x,y x,y"; it
// stops before the first point that is off the board (and may be empty).
std::string openingText(std::string_view opening, int width, int height);

// The empty-board answer: one of the OPENINGS, drawn at random, sent as
// openingText. No stone is placed.
void proposeOpening(Engine& engine);

}  // namespace tavlik
