// The threat generator: the mover's own threat moves (fives, winning fours,
// decisive four-threes, or every square with a three or better) and, for a
// White mover, the traps on Black's forbidden points.

#include "movegen/generator_support.h"
#include "threats/assess.h"

namespace tavlik {

namespace {

template <Colour Own, bool Black>
class ThreatGenerator {
 public:
  ThreatGenerator(const Position& pos, MoveSink& out)
      : pos_(pos),
        out_(out),
        own_(pos.state().classCount[index(Own)]),
        ownList_(pos.threats(Own)),
        oppList_(pos.threats(Opp)) {}

  void run() {
    // Step 1. Own five-points.
    if (own_[CLASS_FIVE_POINT] > 0)
      return copyOwn([](Move e) { return classAndKind(e) == classAndKind(CLASS_FIVE_POINT, KIND_FIVE); });
    // Step 2. Own winning fours.
    if (own_[CLASS_WIN_FOUR] > 0) return copyOwn([](Move e) { return classOf(e) == CLASS_WIN_FOUR; });
    // Step 3. Own four-threes, when one cannot be answered by a counter-four.
    if (own_[CLASS_FOUR_THREE] > 0 && hasDecisiveFourThree())
      return copyOwn([](Move e) { return classOf(e) == CLASS_FOUR_THREE; });
    // Step 4. For White, Black's forbidden points first.
    if constexpr (!Black) {
      if (forbiddenPointWin(pos_)) return forbiddenFiveMoves();
      if (forbiddenTotal(pos_) != 0) forbiddenPointTraps();
    }
    copyOwn([](Move) { return true; });
  }

 private:
  static constexpr Colour Opp = opponent(Own);

  template <class P>
  void copyOwn(P&& pred) {
    for (uint32_t i = 0; i < ownList_.count; ++i)
      if (pred(ownList_.entries[i])) out_.push(ownList_.entries[i]);
  }

  // Some own four-three whose four's five-points carry no opponent four or
  // five line (for White: none on a square Black may play).
  bool hasDecisiveFourThree() const {
    const auto spoils = [&](Move o) { return lineKindOf(o) <= KIND_FOUR && (Black || classOf(o) != CLASS_FORBIDDEN); };
    for (uint32_t i = 0; i < ownList_.count; ++i) {
      const Move e = ownList_.entries[i];
      if (classAndKind(e) != classAndKind(CLASS_FOUR_THREE, KIND_FOUR)) continue;
      bool spoilt = false;
      forEachMaskCell(pos_, e, [&](Square q) { spoilt = spoilt || listHasOn(oppList_, q, spoils); });
      if (!spoilt) return true;
    }
    return false;
  }

  template <class F>
  void forEachForbiddenEntry(F&& f) {
    for (uint32_t i = 0; i < oppList_.count; ++i) {
      const Move e = oppList_.entries[i];
      if (pos_.squareClass(squareOf(e), Opp) == CLASS_FORBIDDEN) f(squareOf(e));
    }
  }

  // White wins through a forbidden point: the first key cell of each White
  // four line through Black's forbidden squares.
  void forbiddenFiveMoves() {
    forEachForbiddenEntry([&](Square s) {
      for (int j = 0; j < DIRECTIONS; ++j) {
        const uint32_t w = lineWord(pos_, s, j, Own);
        if (wordKind(w) != KIND_FOUR || wordMask(w) == 0) continue;
        const int c = squareAlong(pos_, s, j, __builtin_ctz(wordMask(w)) - 5);
        if (c >= 0) out_.push(plainMove<Own>(Square(c), j));
      }
    });
  }

  // Black's forbidden squares and the key cells of White's lines through them.
  void forbiddenPointTraps() {
    forEachForbiddenEntry([&](Square s) {
      out_.push(plainMove<Own>(s));
      for (int j = 0; j < DIRECTIONS; ++j) {
        const uint32_t w = lineWord(pos_, s, j, Own);
        if (wordKind(w) == KIND_OTHER) continue;
        forEachMaskCell(pos_, s, j, wordMask(w), [&](Square c) { out_.push(plainMove<Own>(c, j)); });
      }
    });
  }

  const Position& pos_;
  MoveSink& out_;
  const int16_t* own_;
  const ThreatList& ownList_;
  const ThreatList& oppList_;
};

template <Colour Own, bool Black>
MoveEntry* threats(const Position& pos, MoveEntry* out) {
  MoveSink sink(out, MAX_GENERATED_MOVES);
  ThreatGenerator<Own, Black>(pos, sink).run();
  if constexpr (Black) return removeForbidden(pos, Own, out, sink.cur, IfAllForbidden::REMOVE);
  return sink.cur;
}

}  // namespace

MoveEntry* generateThreats(const Position& pos, MoveEntry* out) {
  return forMover(pos, [&]<Colour Own, bool Black>() { return threats<Own, Black>(pos, out); });
}

}  // namespace tavlik
