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

// What Black's forbidden squares are worth to White, summed over the entries
// of Black's threat list that carry class 1 and the four directions of each.
int forbiddenSquaresValue(const Position& pos) {
  const Colour black = pos.black(), white = opponent(black);
  const ThreatList& list = pos.threats(black);
  int total = 0;
  for (uint32_t i = 0; i < list.count; ++i) {
    const Move e = list.entries[i];
    if (classOf(e) != CLASS_FORBIDDEN) continue;
    for (int d = 0; d < DIRECTIONS; ++d) {
      const LineEntry entry = pos.entry(squareOf(e), d);
      const int kind = wordKind(wordOf(entry, white));
      if (kind == KIND_FIVE || kind == KIND_FOUR) {
        total += FORBIDDEN_FOUR_LINE_VALUE;
      } else if (kind == KIND_THREE) {
        total += isOpenThree(codeOf(entry, white)) ? FORBIDDEN_OPEN_THREE_VALUE : FORBIDDEN_THREE_LINE_VALUE;
      }
    }
  }
  return total;
}

}  // namespace

int evaluate(const Position& pos) {
  const bool xToMove = pos.sideToMove() == Colour::X;
  int v = weightedClasses(pos, Colour::X, xToMove ? MOVER_CLASS_WEIGHT : WAITING_CLASS_WEIGHT) -
          weightedClasses(pos, Colour::O, xToMove ? WAITING_CLASS_WEIGHT : MOVER_CLASS_WEIGHT) + pos.state().score;
  if (!pos.blackToMove() && forbiddenTotal(pos) > 0) {
    const int forbidden = forbiddenSquaresValue(pos);
    v += pos.black() == Colour::X ? -forbidden : forbidden;
  }
  const int value = 4 * v / 32;
  return xToMove ? value : -value;
}

}  // namespace tavlik
