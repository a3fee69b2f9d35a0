/*
 * Turns the threat-class counts, the accumulated score and White's lines through Black's forbidden
 * squares into one number for the side to move. evaluate sums from X's point of view and flips the
 * sign at the end when O is to move. evaluationTerms gives the same inputs unweighted and already
 * seen from the mover, so the two must change together.
 */
#include "threats/evaluate.h"

#include "threats/threat_reading.h"

namespace tavlik {

namespace {

int weightedClasses(const Position& pos, Colour colour, const int (&weight)[8]) {
  int sum = 0;
  for (int k = CLASS_THREE_TWO; k <= CLASS_FIVE_POINT; ++k)
    sum += weight[k - CLASS_THREE_TWO] * pos.classCount(colour, k);
  return sum;
}

// White's lines through Black's forbidden squares, over the entries of
// Black's threat list that carry class 1 and the four directions of each: four
// or five lines (or nothing in the way), open threes, other threes.
void countForbiddenLines(const Position& pos, int (&counts)[3]) {
  const Colour black = pos.black(), white = opponent(black);
  const ThreatList& list = pos.threats(black);
  for (uint32_t i = 0; i < list.count; ++i) {
    const Move e = list.entries[i];
    if (classOf(e) != CLASS_FORBIDDEN) continue;
    for (int d = 0; d < DIRECTIONS; ++d) {
      const LineEntry entry = pos.entry(squareOf(e), d);
      const int kind = wordKind(wordOf(entry, white));
      if (kind == KIND_FIVE || kind == KIND_FOUR) {
        ++counts[0];
      } else if (kind == KIND_THREE) {
        ++counts[isOpenThree(codeOf(entry, white)) ? 1 : 2];
      }
    }
  }
}

// What Black's forbidden squares are worth to White.
int forbiddenSquaresValue(const Position& pos) {
  // Must start at zero, since countForbiddenLines only increments.
  int counts[3] = {};
  countForbiddenLines(pos, counts);
  // Two four lines and one open three, for example, give 2 * 15 + 7480 = 7510.
  return FORBIDDEN_FOUR_LINE_VALUE * counts[0] + FORBIDDEN_OPEN_THREE_VALUE * counts[1] +
         FORBIDDEN_THREE_LINE_VALUE * counts[2];
}

}  // namespace

EvalTerms evaluationTerms(const Position& pos) {
  EvalTerms terms;
  const Colour us = pos.sideToMove(), them = opponent(us);
  for (int k = CLASS_THREE_TWO; k <= CLASS_FIVE_POINT; ++k) {
    terms.mover[k - CLASS_THREE_TWO] = pos.classCount(us, k);
    terms.waiting[k - CLASS_THREE_TWO] = pos.classCount(them, k);
  }
  if (!pos.blackToMove() && forbiddenTotal(pos) > 0) countForbiddenLines(pos, terms.forbidden);
  // The accumulator is kept from X's side, hence the negation for O.
  terms.score = us == Colour::X ? pos.state().score : -pos.state().score;
  return terms;
}

int evaluate(const Position& pos) {
  const bool xToMove = pos.sideToMove() == Colour::X;
  const int white = !pos.blackToMove();
  const int(&mover)[8] = MOVER_CLASS_WEIGHT[white];
  const int(&waiting)[8] = WAITING_CLASS_WEIGHT[white];
  int v = weightedClasses(pos, Colour::X, xToMove ? mover : waiting) -
          weightedClasses(pos, Colour::O, xToMove ? waiting : mover) + pos.state().score;
  if (!pos.blackToMove() && forbiddenTotal(pos) > 0) {
    const int forbidden = forbiddenSquaresValue(pos);
    // The value belongs to White, so it counts against X when X is Black.
    v += pos.black() == Colour::X ? -forbidden : forbidden;
  }
  // Division truncates toward zero, so v = 100 gives 12 and v = -100 gives -12: swapping the
  // colours changes only the sign.
  const int value = 4 * v / 32;
  return xToMove ? value : -value;
}

}  // namespace tavlik
