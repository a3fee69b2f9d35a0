// Static evaluation of a quiet position, for the side to move.
//
// The class counts cover every square of the board, so weighting them rewards
// the number of squares on which a colour can make each kind of threat; the
// side to move, which can use one of them at once, and the waiting side have
// weights of their own, and both sets depend on which colour is to move. The
// Position's score accumulator adds the stone scores and
// positional values of the stones placed since the position was copied. When
// White is to move, squares forbidden to Black that White's lines run through
// count for White.
//
// Reads only the position of the calling thread; allocation-free.
#pragma once

#include "board/position.h"

namespace tavlik {

// Weights for classes 2 to 9, for the side to move and for the waiting side,
// by the colour to move ([0] Black, [1] White): Renju's rules make Black's
// and White's threats worth different amounts.
// Fitted to the engine's own search scores of positions from played games
// (tools/tune: tavlik-score, tavlik-tune); classes 7 to 9, which decide a
// game, and the classes that do not occur keep their earlier values.
constexpr int MOVER_CLASS_WEIGHT[2][8] = {{1555, 1686, 1651, 2622, 5564, 1512, 1612, 2419},
                                          {2930, 969, 2114, 5717, 854, 1512, 1612, 2419}};
constexpr int WAITING_CLASS_WEIGHT[2][8] = {{2049, 17, 1993, 5622, -1971, 360, 384, 576},
                                            {724, 473, 1041, 2592, -719, 360, 384, 576}};

// Value of a forbidden square for White, per direction through it, by White's
// line there: a four or five line (or nothing in the way), an open three,
// another three or two.
constexpr int FORBIDDEN_FOUR_LINE_VALUE = -69;
constexpr int FORBIDDEN_OPEN_THREE_VALUE = 8369;
constexpr int FORBIDDEN_THREE_LINE_VALUE = 1646;

// What the evaluation weighs, seen from the side to move: its class counts
// and the waiting side's, White's lines through Black's forbidden squares (by
// the three kinds above, counted only when White is to move) and the
// accumulator. evaluate() is the weighted sum of these; the weight tuner reads
// them for positions of played games.
struct EvalTerms {
  int mover[8] = {};    // classes 2 to 9 of the side to move
  int waiting[8] = {};  // and of the other side
  int forbidden[3] = {};
  int score = 0;
};
EvalTerms evaluationTerms(const Position& pos);

// Static value for the side to move (positive is good for it).
int evaluate(const Position& pos);

}  // namespace tavlik
