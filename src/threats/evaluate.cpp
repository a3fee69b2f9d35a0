#include "threats/evaluate.h"

#include "threats/threat_reading.h"

namespace tavlik {

namespace {

int weightedClasses(const Position& pos, int colourIndex, const int (&weight)[8]) {
  int sum = 0;
  for (int k = CLASS_THREE_TWO; k <= CLASS_FIVE_POINT; ++k)
    sum += weight[k - CLASS_THREE_TWO] * pos.classCount(colourIndex, k);
  return sum;
}

// What Black's forbidden squares are worth to White, summed over the entries
// of Black's threat list that carry class 1 and the four directions of each.
int forbiddenSquaresValue(const Position& pos) {
  const int black = pos.blackIndex(), white = 1 - black;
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
  const bool xToMove = pos.moverIndex() == 0;
  int v = weightedClasses(pos, 0, xToMove ? MOVER_CLASS_WEIGHT : WAITING_CLASS_WEIGHT) -
          weightedClasses(pos, 1, xToMove ? WAITING_CLASS_WEIGHT : MOVER_CLASS_WEIGHT) + pos.state().score;
  const bool whiteToMove = pos.blackIndex() != pos.moverIndex();
  if (whiteToMove && forbiddenTotal(pos) > 0) {
    const int forbidden = forbiddenSquaresValue(pos);
    v += pos.blackIndex() == 0 ? -forbidden : forbidden;
  }
  const int value = 4 * v / 32;
  return xToMove ? value : -value;
}

}  // namespace tavlik
