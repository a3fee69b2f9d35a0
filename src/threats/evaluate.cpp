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

// The class and forbidden-square terms under one set of weights, + for X.
// `forbidden` holds White's line counts, all zero when they do not count.
int weightedTerms(const Position& pos, const EvalWeights& w, const int (&forbidden)[3]) {
  const bool xToMove = pos.sideToMove() == Colour::X;
  const int white = !pos.blackToMove();
  int v = weightedClasses(pos, Colour::X, xToMove ? w.mover[white] : w.waiting[white]) -
          weightedClasses(pos, Colour::O, xToMove ? w.waiting[white] : w.mover[white]);
  const int forWhite = w.forbidden[0] * forbidden[0] + w.forbidden[1] * forbidden[1] + w.forbidden[2] * forbidden[2];
  return pos.black() == Colour::X ? v - forWhite : v + forWhite;
}

// The accumulator, + for X. The side that has just placed a stone is
// credited a quarter of it: the other side has not answered yet, and much of
// what the stone made shows in its class counts already. Matches chose the
// share: a quarter beat a half, which beat none and the whole stone.
int creditedScore(const Position& pos) { return pos.state().score - 3 * pos.state().lastStone / 4; }

}  // namespace

EvalTerms evaluationTerms(const Position& pos) {
  EvalTerms terms;
  const Colour us = pos.sideToMove(), them = opponent(us);
  for (int k = CLASS_THREE_TWO; k <= CLASS_FIVE_POINT; ++k) {
    terms.mover[k - CLASS_THREE_TWO] = pos.classCount(us, k);
    terms.waiting[k - CLASS_THREE_TWO] = pos.classCount(them, k);
  }
  if (!pos.blackToMove() && forbiddenTotal(pos) > 0) countForbiddenLines(pos, terms.forbidden);
  const int credited = creditedScore(pos);
  terms.score = us == Colour::X ? credited : -credited;
  terms.phase = phaseOf(pos.stoneCount());
  return terms;
}

int evaluate(const Position& pos) {
  int forbidden[3] = {};
  if (!pos.blackToMove() && forbiddenTotal(pos) > 0) countForbiddenLines(pos, forbidden);
  const int phase = phaseOf(pos.stoneCount());
  int v = creditedScore(pos);
  if (phase < PHASE_SPAN) v += weightedTerms(pos, EARLY_WEIGHTS, forbidden) * (PHASE_SPAN - phase) / PHASE_SPAN;
  if (phase > 0) v += weightedTerms(pos, LATE_WEIGHTS, forbidden) * phase / PHASE_SPAN;
  const int value = 4 * v / 32;
  return (pos.sideToMove() == Colour::X ? value : -value) + TEMPO;
}

}  // namespace tavlik
