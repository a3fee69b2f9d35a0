#include "threats/assess.h"

#include <algorithm>

namespace tavlik {

namespace {

template <Colour Own>
int assess(Position& pos);

// Play an own stone on s, assess the position for the opponent, take it back.
template <Colour Own>
int tryMove(Position& pos, Square s) {
  const Move m = makeMove(s, Own);
  pos.makeMove(m);
  const int r = assess<opponent(Own)>(pos);
  pos.undoMove();
  return r;
}

// The opponent's result seen from our side, one ply further away.
constexpr int oneStepAway(int r) { return r < 0 ? -r + 1 : r > 0 ? -r - 1 : 0; }

// The side to move (colour `White`) can make a four that Black cannot block,
// because its five-point (or the four's own square) is forbidden to Black.
template <Colour White>
bool forbiddenPointWinFor(const Position& pos) {
  constexpr Colour Black = opponent(White);
  if (forbiddenTotal(pos) == 0 || !canFour(pos, White)) return false;
  const ThreatList& blackList = pos.threats(Black);
  for (uint32_t i = 0; i < blackList.count; ++i) {
    const Move e = blackList.entries[i];
    if (classOf(e) != CLASS_FORBIDDEN) continue;
    const Square s = squareOf(e);
    for (int d = 0; d < DIRECTIONS; ++d)
      if (lineKind(pos, s, d, White) == KIND_FOUR && lineCode(pos, s, d, Black) <= CODE_DOUBLE_FOUR_LINE) return true;
  }
  return false;
}

// Block each of the opponent's winning-four squares that `blocks` selects and
// see whether the position then holds. Returns 0 when some block holds, else
// the slowest loss found, capped at -5.
template <Colour Own, class Blocks>
int tryBlocks(Position& pos, const ThreatList& oppList, Blocks&& blocks) {
  int result = -5;
  for (uint32_t i = 0; i < oppList.count; ++i) {
    const Move e = oppList.entries[i];
    if (!blocks(e)) continue;
    const int r = tryMove<Own>(pos, squareOf(e));
    if (-r >= 0) return 0;
    result = std::min(result, -r - 1);
  }
  return result;
}

// The opponent can answer one of our four-threes by a four of its own on the
// four's blocking point (for White, one that is not forbidden to Black).
template <Colour Own>
bool fourThreeAnswered(const Position& pos, bool ownBlack) {
  constexpr Colour Opp = opponent(Own);
  const ThreatList& ownList = pos.threats(Own);
  const ThreatList& oppList = pos.threats(Opp);
  const auto spoils = [&](Move o) {
    return lineKindOf(o) != KIND_THREE && (ownBlack || classOf(o) != CLASS_FORBIDDEN);
  };
  for (uint32_t i = 0; i < ownList.count; ++i) {
    const Move e = ownList.entries[i];
    if (classAndKind(e) != classAndKind(CLASS_FOUR_THREE, KIND_FOUR)) continue;
    bool answered = false;
    forEachMaskCell(pos, e, [&](Square q) { answered = answered || listHasOn(oppList, q, spoils); });
    if (answered) return true;
  }
  return false;
}

// Play each own four-three in turn; the first that leaves the opponent lost
// gives our win, one ply further. 0 when none does.
template <Colour Own>
int fourThreeWin(Position& pos) {
  const ThreatList& ownList = pos.threats(Own);
  for (uint32_t i = 0; i < ownList.count; ++i) {
    const Move e = ownList.entries[i];
    if (classOf(e) != CLASS_FOUR_THREE || lineKindOf(e) == KIND_THREE) continue;
    const int r = tryMove<Own>(pos, squareOf(e));
    if (r < 0) return 1 - r;
  }
  return 0;
}

template <Colour Own>
int assess(Position& pos) {
  constexpr Colour Opp = opponent(Own);
  const StateRecord& st = pos.state();
  const int16_t* own = st.classCount[index(Own)];
  const int16_t* opp = st.classCount[index(Opp)];
  const ThreatList& oppList = st.threats[index(Opp)];
  const bool ownBlack = pos.black() == Own;

  // Steps 1-4. Fives on the board and five-points.
  if (own[CLASS_FIVE] > 0) return 1;
  if (opp[CLASS_FIVE] > 0) return -1;
  if (own[CLASS_FIVE_POINT] > 0) return 2;
  if (opp[CLASS_FIVE_POINT] > 1) return -3;

  // Step 5. One opponent five-point: we must block it.
  if (opp[CLASS_FIVE_POINT] == 1) {
    for (uint32_t i = 0; i < oppList.count; ++i) {
      const Move e = oppList.entries[i];
      if (classAndKind(e) != classAndKind(CLASS_FIVE_POINT, KIND_FIVE)) continue;
      const Square s = squareOf(e);
      if (ownBlack && pos.squareClass(s, Own) == CLASS_FORBIDDEN) return -3;
      return oneStepAway(tryMove<Own>(pos, s));
    }
  }

  // Step 6. Own winning four.
  if (own[CLASS_WIN_FOUR] > 0) return 4;

  const bool ownFour = st.canFour[index(Own)] != 0;
  const bool oppFour = st.canFour[index(Opp)] != 0;
  const bool afterRenjuStep = ownBlack && own[CLASS_FORBIDDEN] > 0;

  // Step 7. Renju: Black with forbidden points must block open fours by hand;
  // White wins outright through a forbidden five-point.
  if (afterRenjuStep) {
    if (opp[CLASS_WIN_FOUR] > 0 && !ownFour) {
      const int result = tryBlocks<Own>(pos, oppList, [](Move e) { return classOf(e) == CLASS_WIN_FOUR; });
      if (result == 0 || opp[CLASS_WIN_FOUR] > 1) return result;
    }
  } else if (!ownBlack && forbiddenPointWinFor<Own>(pos)) {
    return 4;
  }

  // Step 8. Two or more opponent winning fours and no four to answer with.
  if (!afterRenjuStep && opp[CLASS_WIN_FOUR] > 1 && !ownFour) {
    return tryBlocks<Own>(pos, oppList, [&](Move e) {
      return classOf(e) == CLASS_WIN_FOUR ||
             (classOf(e) == CLASS_FORBIDDEN && isDoubleFourPoint(pos, squareOf(e), Opp));
    });
  }

  // Steps 9-10. Own four-threes.
  if (own[CLASS_FOUR_THREE] > 0) {
    if (oppFour && fourThreeAnswered<Own>(pos, ownBlack)) return 0;
    if (const int h = fourThreeWin<Own>(pos)) return h;
  }

  // Step 11. An own double three the opponent cannot stop with a four.
  return own[CLASS_DOUBLE_THREE] > 0 && !oppFour ? 6 : 0;
}

}  // namespace

int assessThreats(Position& pos) {
  return pos.sideToMove() == Colour::X ? assess<Colour::X>(pos) : assess<Colour::O>(pos);
}

bool forbiddenPointWin(const Position& pos) {
  if (pos.blackToMove()) return false;
  return pos.sideToMove() == Colour::X ? forbiddenPointWinFor<Colour::X>(pos) : forbiddenPointWinFor<Colour::O>(pos);
}

bool forbiddenListTest(const Position& pos, const ThreatList& blackList, Colour white) {
  for (uint32_t i = 0; i < blackList.count; ++i) {
    const Move e = blackList.entries[i];
    if (classOf(e) != CLASS_FORBIDDEN) continue;
    for (int d = 0; d < DIRECTIONS; ++d)
      if (lineKind(pos, squareOf(e), d, white) == KIND_FOUR) return true;
  }
  return false;
}

bool mustDefend(const Position& pos) {
  const Colour m = pos.sideToMove(), q = opponent(m);
  const unsigned topM = topClasses(pos, m), topQ = topClasses(pos, q);
  const bool mHasDoubleThree = pos.classCount(m, CLASS_DOUBLE_THREE) > 0;
  const bool qHasDoubleThree = pos.classCount(q, CLASS_DOUBLE_THREE) > 0;
  const bool forbiddenExist = forbiddenTotal(pos) > 0;

  // 1. Our top threat is at least the opponent's: no need to defend when we
  //    hold a threat of our own that comes first.
  if (topM >= (topQ & ~topM)) {
    if (topM != 0) return false;
    if (mHasDoubleThree && !canFour(pos, q)) return false;
    if (pos.black() == q && forbiddenExist && canFour(pos, m) && forbiddenListTest(pos, pos.threats(q), m))
      return false;
  }
  // 2-3. The opponent's top threat decides.
  if (topQ < (topM & ~topQ)) return false;
  if (topQ != 0) return true;
  // 4. An opponent double three that we cannot outpace with a four.
  if (qHasDoubleThree && !canFour(pos, m) && !mHasDoubleThree) return true;
  // 5. Black facing a White four through one of its forbidden points.
  if (pos.black() == m && forbiddenExist && canFour(pos, q)) return forbiddenListTest(pos, pos.threats(m), q);
  return false;
}

}  // namespace tavlik
