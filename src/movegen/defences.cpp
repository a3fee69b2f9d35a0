// The defence generator: the moves that can possibly hold when the mover must
// answer a winning threat, and the White mover's three defences.

#include "board/forbidden.h"
#include "movegen/generator_support.h"
#include "threats/assess.h"

namespace tavlik {

namespace {

// ---------------------------------------------------------------------------
// Three defences (White mover). Around Black's open three through b in
// direction i, the squares m where Black would extend the three to an open
// four (openThreeFourPoints) are "passed on". From each, White is given the
// key cells of Black's other lines through m: its four lines (with them the
// extension would be a four-three), and, when m is forbidden to Black, its
// other open threes.

template <Colour White>
void pushBlackLine(const Position& pos, Square m, int j, MoveSink& out) {
  constexpr Colour Black = opponent(White);
  forEachMaskCell(pos, m, j, wordMask(lineWord(pos, m, j, Black)), [&](Square c) { out.push(plainMove<White>(c, j)); });
}

template <Colour White>
void passOn(const Position& pos, Square m, int i, MoveSink& out) {
  constexpr Colour Black = opponent(White);
  if (!isOpenThree(lineCode(pos, m, i, Black))) return;
  for (int j = 0; j < DIRECTIONS; ++j)
    if (j != i && lineKind(pos, m, j, Black) == KIND_FOUR) pushBlackLine<White>(pos, m, j, out);
  if (pos.squareClass(m, Black) != CLASS_FORBIDDEN) return;
  for (int j = 0; j < DIRECTIONS; ++j)
    if (j != i && isOpenThree(lineCode(pos, m, j, Black))) pushBlackLine<White>(pos, m, j, out);
}

template <Colour White>
void pushThreeDefences(const Position& pos, Square b, MoveSink& out) {
  constexpr Colour Black = opponent(White);
  for (int i = 0; i < DIRECTIONS; ++i) {
    if (!isOpenThree(lineCode(pos, b, i, Black))) continue;
    const int8_t* passed = openThreeFourPoints(pos, b, i);
    for (int n = 0; n < 2 && passed[n] != 0; ++n) {
      const int m = squareAlong(pos, b, i, passed[n]);
      if (m >= 0) passOn<White>(pos, Square(m), i, out);
    }
  }
}

// ---------------------------------------------------------------------------
// The defence generator for a mover of colour Own, Black or White. Steps 1 to
// 8 run in order while nothing has been emitted; the first step that emits
// ends the list.
template <Colour Own, bool Black>
class DefenceGenerator {
 public:
  DefenceGenerator(const Position& pos, MoveSink& out)
      : pos_(pos),
        out_(out),
        own_(pos.state().classCount[index(Own)]),
        opp_(pos.state().classCount[index(Opp)]),
        ownList_(pos.threats(Own)),
        oppList_(pos.threats(Opp)),
        ownFour_(canFour(pos, Own)) {}

  void run() {
    // Step 1. Own five-points.
    if (own_[CLASS_FIVE_POINT] > 0) {
      forEach(ownList_, isClassKind(CLASS_FIVE_POINT, KIND_FIVE), [&](Move e) { out_.push(withForced(e)); });
      if (!out_.empty()) return;
    }
    // Step 2. Block the opponent's five-points.
    if (opp_[CLASS_FIVE_POINT] > 0) {
      forEach(oppList_, isClassKind(CLASS_FIVE_POINT, KIND_FIVE),
              [&](Move e) { out_.push(withForced(entryMove<Own>(e))); });
      if (!out_.empty()) return;
    }
    // Step 3. Own winning fours.
    if (own_[CLASS_WIN_FOUR] > 0) {
      entryMoves(ownList_, isClassKind(CLASS_WIN_FOUR, KIND_FOUR), own_[CLASS_WIN_FOUR] == 1);
      if (!out_.empty()) return;
    }
    // Step 4. Opponent winning fours: block them, or counter with a four.
    if (opp_[CLASS_WIN_FOUR] > 0) {
      entryMoves(oppList_, isClassKind(CLASS_WIN_FOUR, KIND_FOUR), opp_[CLASS_WIN_FOUR] == 1);
      plainMoves(ownList_, [](Move e) { return lineKindOf(e) != KIND_THREE; });
      if constexpr (!Black) {
        // White may also take the forbidden squares where Black's fours
        // cross in a double four.
        plainMoves(oppList_, [&](Move e) {
          return pos_.squareClass(squareOf(e), Opp) == CLASS_FORBIDDEN && isDoubleFourPoint(pos_, squareOf(e), Opp);
        });
      }
      if (!out_.empty()) return;
    }
    // Step 5. Own four-threes.
    if (own_[CLASS_FOUR_THREE] > 0) {
      entryMoves(ownList_, isClass(CLASS_FOUR_THREE), own_[CLASS_FOUR_THREE] == 1);
      if (!out_.empty()) return;
    }
    // Step 6. Opponent four-threes.
    if (opp_[CLASS_FOUR_THREE] > 0) {
      answerFourThrees();
      if (!out_.empty()) return;
    }
    // Step 7. Own double threes.
    if (own_[CLASS_DOUBLE_THREE] > 0) {
      entryMoves(ownList_, isClass(CLASS_DOUBLE_THREE), own_[CLASS_DOUBLE_THREE] == 1);
      if (!out_.empty()) return;
    }
    // Step 8. Opponent double threes, when we have no four to answer with.
    if (!ownFour_ && opp_[CLASS_DOUBLE_THREE] > 0) {
      entryMoves(oppList_, isClass(CLASS_DOUBLE_THREE), WITH_LINE);
      plainMoves(ownList_, [](Move) { return true; });
      forEachCandidate(pos_, [&](Square s) {
        for (int d = 0; d < DIRECTIONS; ++d) {
          if (lineKind(pos_, s, d, Own) == KIND_THREE) {
            out_.push(plainMove<Own>(s));
            return;
          }
        }
      });
    }
  }

 private:
  static constexpr Colour Opp = opponent(Own);
  static constexpr bool WITH_LINE = true;  // entryMoves' expand: the line's cells too

  static auto isClass(int cls) {
    return [cls](Move e) { return classOf(e) == cls; };
  }
  static auto isClassKind(int cls, int kind) {
    return [ck = classAndKind(cls, kind)](Move e) { return classAndKind(e) == ck; };
  }

  template <class P, class F>
  static void forEach(const ThreatList& list, P&& pred, F&& f) {
    for (uint32_t i = 0; i < list.count; ++i)
      if (pred(list.entries[i])) f(list.entries[i]);
  }

  // The entry as the mover's move; for White, the three defences of a Black
  // double-three point; then, if asked, the cells of its line mask.
  void pushEntry(Move e, bool expand) {
    const Move m = entryMove<Own>(e);
    out_.push(m);
    if constexpr (!Black)
      if (openThreeLines(pos_, squareOf(e), Opp) >= 2) pushThreeDefences<Own>(pos_, squareOf(e), out_);
    if (expand) out_.pushLine(m);
  }

  template <class P>
  void entryMoves(const ThreatList& list, P&& pred, bool expand) {
    forEach(list, pred, [&](Move e) { pushEntry(e, expand); });
  }

  template <class P>
  void plainMoves(const ThreatList& list, P&& pred) {
    forEach(list, pred, [&](Move e) { out_.push(plainMove<Own>(squareOf(e))); });
  }

  bool forbiddenForMover(Square s) const { return Black && pos_.squareClass(s, Own) == CLASS_FORBIDDEN; }

  // Step 6.2's test: on some blocking point of an opponent four-three's four,
  // we can make a four of our own (on a square we may play).
  bool counterFourOnBlockingPoint() const {
    bool found = false;
    forEach(oppList_, isClassKind(CLASS_FOUR_THREE, KIND_FOUR), [&](Move e) {
      forEachMaskCell(pos_, e, [&](Square q) {
        found = found || listHasOn(ownList_, q, [&](Move o) {
                  return lineKindOf(o) <= KIND_FOUR && !forbiddenForMover(squareOf(o));
                });
      });
    });
    return found;
  }

  void answerFourThrees() {
    // 6.1. The four-three squares and the key cells of their lines.
    entryMoves(oppList_, isClass(CLASS_FOUR_THREE), WITH_LINE);
    const bool answered = !out_.empty();
    // 6.2. A four of ours on a blocking point gains a tempo: anything may hold.
    if (ownFour_ && answered && counterFourOnBlockingPoint()) {
      plainMoves(ownList_, [](Move) { return true; });
      MoveEntry* candidates = out_.cur;
      pushAllCandidates<Own>(pos_, out_);
      if constexpr (Black) out_.cur = removeForbidden(pos_, Own, candidates, out_.cur, IfAllForbidden::KEEP);
      return;
    }
    // 6.3. Our own fours.
    plainMoves(ownList_, [](Move e) { return lineKindOf(e) <= KIND_FOUR; });
    // 6.4. Indirect defences around the four-threes' lines.
    if (!answered) return;
    forEach(oppList_, isClass(CLASS_FOUR_THREE), [&](Move e) {
      if (lineKindOf(e) == KIND_FOUR) {
        forEachMaskCell(pos_, e, [&](Square q) {
          if constexpr (Black) forbiddenFourWalks(q);
          threeLineWalks(q);
        });
      } else if (!Black && lineKindOf(e) == KIND_THREE) {
        blackFourSquaresBehindThree(e);
      }
    });
  }

  // Black only: on a forbidden double-four cell q, walk each of our four lines
  // through q and emit the empty cells separated by our stones.
  void forbiddenFourWalks(Square q) {
    if (!forbiddenForMover(q) || !isDoubleFourPoint(pos_, q, Own)) return;
    for (int d = 0; d < DIRECTIONS; ++d) {
      if (lineKind(pos_, q, d, Own) != KIND_FOUR) continue;
      for (int sense = -1; sense <= 1; sense += 2) {
        bool emitted = false;
        for (int i = 1; i <= 5; ++i) {
          const int c = squareAlong(pos_, q, d, sense * i);
          if (c < 0) break;
          const uint32_t cell = pos_.cell(Square(c));
          if (cell == bitsOf(Own)) {
            emitted = false;
          } else if (cell == 0) {
            if (emitted) break;
            out_.push(plainMove<Own>(Square(c), d));
            emitted = true;
          } else {
            break;
          }
        }
      }
    }
  }

  // Along each direction through q, up to four cells each way over our own
  // stones: emit the empty cells where we have a three line in that direction.
  void threeLineWalks(Square q) {
    for (int d = 0; d < DIRECTIONS; ++d) {
      for (int sense = -1; sense <= 1; sense += 2) {
        for (int i = 1; i <= 4; ++i) {
          const int c = squareAlong(pos_, q, d, sense * i);
          if (c < 0) break;
          const uint32_t cell = pos_.cell(Square(c));
          if (cell == bitsOf(Own)) continue;
          if (cell != 0) break;
          if (lineKind(pos_, Square(c), d, Own) == KIND_THREE) out_.push(plainMove<Own>(Square(c), d));
        }
      }
    }
  }

  // White only: for a Black four-three answered on its three line, Black's
  // four squares u near it, and the cell v beyond u on the same line.
  void blackFourSquaresBehindThree(Move e) {
    const Square s = squareOf(e);
    const int d = directionOf(e);
    for (int i = -3; i <= 3; ++i) {
      if (i == 0) continue;
      const int u = squareAlong(pos_, s, d, i);
      if (u < 0 || !pos_.isEmpty(Square(u))) continue;
      const int cls = pos_.squareClass(Square(u), Opp);
      if (cls != CLASS_FOUR && cls != CLASS_FOUR_PLUS && cls != CLASS_FOUR_THREE && cls != CLASS_WIN_FOUR) continue;
      const int v = squareAlong(pos_, Square(u), d, i - (i > 0 ? 6 : -6));
      if (v >= 0 && pos_.isEmpty(Square(v))) out_.push(plainMove<Own>(Square(v)));
    }
  }

  const Position& pos_;
  MoveSink& out_;
  const int16_t* own_;
  const int16_t* opp_;
  const ThreatList& ownList_;
  const ThreatList& oppList_;
  const bool ownFour_;
};

template <Colour Own, bool Black>
MoveEntry* defences(const Position& pos, MoveEntry* out) {
  MoveSink sink(out, MAX_GENERATED_MOVES);
  DefenceGenerator<Own, Black>(pos, sink).run();
  if constexpr (Black) {
    // A Black mover never plays a forbidden square; when nothing else is
    // left, any candidate square (with the escape for an all-forbidden board).
    MoveEntry* end = removeForbidden(pos, Own, out, sink.cur, IfAllForbidden::REMOVE);
    if (end != out) return end;
    sink.cur = out;
    pushAllCandidates<Own>(pos, sink);
    return removeForbidden(pos, Own, out, sink.cur, IfAllForbidden::KEEP);
  }
  return sink.cur;
}

}  // namespace

MoveEntry* generateDefences(const Position& pos, MoveEntry* out) {
  return forMover(pos, [&]<Colour Own, bool Black>() { return defences<Own, Black>(pos, out); });
}

MoveEntry* addThreeDefences(const Position& pos, Move entry, MoveEntry* out) {
  // At most 4 directions x 2 passed-on squares x 3 other directions x 10 cells.
  constexpr int MAX_THREE_DEFENCES = 4 * 2 * 3 * 10;
  MoveSink sink(out, MAX_THREE_DEFENCES);
  if (pos.black() == Colour::O)
    pushThreeDefences<Colour::X>(pos, squareOf(entry), sink);
  else
    pushThreeDefences<Colour::O>(pos, squareOf(entry), sink);
  return sink.cur;
}

}  // namespace tavlik
