// Static evaluation of a quiet position, for the side to move.
//
// The class counts cover every square of the board, so weighting them rewards
// the number of squares on which a colour can make each kind of threat; the
// side to move, which can use one of them at once, and the waiting side have
// weights of their own, and both sets depend on which colour is to move. The
// Position's score accumulator adds the stone scores and
// positional values of the stones placed since the position was copied; the
// last of them counts a quarter, since the other side has not answered it. When
// White is to move, squares forbidden to Black that White's lines run through
// count for White.
//
// Reads only the position of the calling thread; allocation-free.
#pragma once

#include <algorithm>
#include <cstdint>

#include "board/position.h"
#include "board/tunable.h"

namespace tavlik {

// Weights for classes 2 to 9, for the side to move and for the waiting side,
// by the colour to move ([0] Black, [1] White): Renju's rules make Black's
// and White's threats worth different amounts. Then the value of a forbidden
// square for White, per direction through it, by White's line there: a four
// or five line (or nothing in the way), an open three, another three or two.
struct EvalWeights {
  int mover[2][8];
  int waiting[2][8];
  int forbidden[3];
};

// Two sets of weights, one for the opening's end and one for the crowded
// board: as the board fills, a threat square is mostly worth less to Black
// and more to White. The value blends them by the stones on the board, from all
// EARLY at PHASE_START stones to all LATE at PHASE_START + PHASE_SPAN.
// Fitted to the engine's own search scores of positions from played games
// (tools/tune: tavlik-score, tavlik-tune); classes 7 to 9, which decide a
// game, and the classes that do not occur keep their earlier values.
constexpr int PHASE_START = 10;
constexpr int PHASE_SPAN = 40;
constexpr EvalWeights EARLY_WEIGHTS = {
    {{2479, 1096, 2242, 4958, 5564, 1512, 1612, 2419}, {1424, 731, 2140, 4740, -2808, 1512, 1612, 2419}},
    {{166, -151, 1040, 4059, -2019, 360, 384, 576}, {716, 226, 1072, 3571, -719, 360, 384, 576}},
    {-260, 7508, 2879}};
constexpr EvalWeights LATE_WEIGHTS = {
    {{1656, 1490, 1512, 2888, 5564, 1512, 1612, 2419}, {3171, 1286, 2120, 5902, 1169, 1512, 1612, 2419}},
    {{1968, 663, 1959, 4904, -1236, 360, 384, 576}, {637, 697, 1077, 2631, -719, 360, 384, 576}},
    {57, 7487, 1487}};

// How far the board is into the blend: 0 (EARLY only) to PHASE_SPAN (LATE only).
constexpr int phaseOf(uint64_t stones) {
  return stones <= uint64_t(PHASE_START) ? 0 : int(std::min<uint64_t>(stones - PHASE_START, PHASE_SPAN));
}

// What the evaluation weighs, seen from the side to move: its class counts
// and the waiting side's, White's lines through Black's forbidden squares (by
// the three kinds above, counted only when White is to move), the accumulator
// (its last stone at a quarter) and the phase of the blend. evaluate() is the
// weighted sum of these; the weight tuner reads them for positions of played
// games.
struct EvalTerms {
  int mover[8] = {};    // classes 2 to 9 of the side to move
  int waiting[8] = {};  // and of the other side
  int forbidden[3] = {};
  int score = 0;
  int phase = 0;
};
EvalTerms evaluationTerms(const Position& pos);

// The side to move's tempo, added to every value: the class weights alone
// undervalue the move in hand. Matches chose the size: 300 gained on none,
// 600 did no better than 300 and a discount of 500 lost.
TAVLIK_TUNABLE_INT(TEMPO, 300);

// Static value for the side to move (positive is good for it), its tempo
// included.
int evaluate(const Position& pos);

}  // namespace tavlik
