#include "threats/vcf.h"

#include <utility>

#include "threats/assess.h"

namespace tavlik {

namespace {

constexpr int MAX_FOURS_TRIED = 64;

// The mover's four squares (Black's forbidden ones left out), in list order
// but for the last four-three found, which goes first: four-threes end most
// wins.
template <Colour Own>
int fourSquares(const Position& pos, Square* out) {
  const ThreatList& list = pos.threats(Own);
  const bool black = pos.black() == Own;
  int n = 0;
  for (uint32_t i = 0; i < list.count && n < MAX_FOURS_TRIED; ++i) {
    const Move e = list.entries[i];
    if (lineKindOf(e) != KIND_FOUR || (black && classOf(e) == CLASS_FORBIDDEN)) continue;
    const Square s = squareOf(e);
    bool seen = false;
    for (int k = 0; k < n; ++k) seen = seen || out[k] == s;
    if (seen) continue;
    out[n] = s;
    if (classOf(e) == CLASS_FOUR_THREE && n > 0) std::swap(out[0], out[n]);
    ++n;
  }
  return n;
}

// The five-point of the four just made by `Own`, or -1 if there is none.
template <Colour Own>
int fivePoint(const Position& pos) {
  const ThreatList& list = pos.threats(Own);
  for (uint32_t i = 0; i < list.count; ++i) {
    const Move e = list.entries[i];
    if (classOf(e) == CLASS_FIVE_POINT && lineKindOf(e) == KIND_FIVE) return int(squareOf(e));
  }
  return -1;
}

// Positions after a block in which the mover was shown to have no win within
// so many fours. The same fours in another order lead to the same position,
// and in a crowded position most lines are such transpositions.
class RefutedTable {
 public:
  static constexpr int SIZE = 1024;  // a power of two
  static constexpr int8_t ANY_DEPTH = 127;

  // Whether the position is known to hold no win within `foursLeft` fours;
  // `capped` tells whether the line limit (not the position) decided that.
  bool refuted(uint64_t key, int foursLeft, bool& capped) const {
    const Entry& e = entries_[key & (SIZE - 1)];
    if (e.key != key || e.foursLeft < foursLeft) return false;
    capped = e.capped;
    return true;
  }
  void store(uint64_t key, int foursLeft, bool capped) {
    entries_[key & (SIZE - 1)] = {key, int8_t(capped ? foursLeft : ANY_DEPTH), capped};
  }

 private:
  struct Entry {
    uint64_t key = 0;
    int8_t foursLeft = 0;
    bool capped = false;
  };
  Entry entries_[SIZE];
};

class FourSearch {
 public:
  FourSearch(int& budget, VcfLine* line, const VcfTimer* timer) : budget_(budget), line_(line), timer_(timer) {}

  // Deepening by one four at a time finds the short wins first: a deep line
  // tried first in a crowded position can spend the whole budget. It stops
  // once no line was cut off by the limit.
  template <Colour Own>
  int deepening(Position& pos, int maxFours) {
    for (int limit = 1; limit <= maxFours && budget_ > 0; ++limit) {
      capped_ = false;
      if (const int h = fours<Own>(pos, limit, 0)) return h;
      if (!capped_) break;
    }
    return 0;
  }

 private:
  // The mover's fours from a position the assessment left undecided; `at`
  // is the index in the line of this level's four.
  template <Colour Own>
  int fours(Position& pos, int foursLeft, int at) {
    constexpr Colour Opp = opponent(Own);
    if (!pos.state().canFour[index(Own)] || pos.classCount(Opp, CLASS_FIVE_POINT) > 0) return 0;

    Square squares[MAX_FOURS_TRIED];
    const int n = fourSquares<Own>(pos, squares);
    const bool oppBlack = pos.black() == Opp;
    for (int i = 0; i < n && budget_ > 0; ++i) {
      if (--budget_ % VCF_CLOCK_INTERVAL == 0 && timer_ && timer_->clock() >= timer_->deadline) budget_ = 0;
      pos.makeMove(makeMove(squares[i], Own));
      int result = 0;
      if (const int block = fivePoint<Own>(pos); block >= 0) {
        if (oppBlack && pos.squareClass(Square(block), Opp) == CLASS_FORBIDDEN) {
          result = 4;  // four, Black cannot block, five
          record(at, squares[i], Square(block), true);
        } else {
          pos.makeMove(makeMove(Square(block), Opp));
          int rest = assessThreats(pos);
          if (rest > 0) {
            record(at, squares[i], Square(block), true);
          } else if (rest == 0 && foursLeft == 1) {
            capped_ = true;
          } else if (rest == 0) {
            rest = afterBlock<Own>(pos, foursLeft - 1, at + 2);
            if (rest > 0) record(at, squares[i], Square(block), false);
          }
          if (rest > 0) result = rest + 2;
          pos.undoMove();
        }
      }
      pos.undoMove();
      if (result) return result;
    }
    return 0;
  }

  // The mover's fours after a block, through the table of refuted positions.
  template <Colour Own>
  int afterBlock(Position& pos, int foursLeft, int at) {
    const uint64_t key = pos.key();
    bool capped = false;
    if (refuted_.refuted(key, foursLeft, capped)) {
      capped_ = capped_ || capped;
      return 0;
    }
    const bool cappedBefore = std::exchange(capped_, false);
    const int h = fours<Own>(pos, foursLeft, at);
    // A search cut short by the budget proves nothing.
    if (!h && budget_ > 0) refuted_.store(key, foursLeft, capped_);
    capped_ = capped_ || cappedBefore;
    return h;
  }

  // A four of the win found and its block; the line ends after the last.
  void record(int at, Square four, Square block, bool last) {
    if (!line_) return;
    line_->squares[at] = four;
    line_->squares[at + 1] = block;
    if (last) line_->fours = at / 2 + 1;
  }

  int& budget_;
  VcfLine* line_;
  const VcfTimer* timer_;
  bool capped_ = false;  // some line reached the limit undecided
  RefutedTable refuted_;
};

}  // namespace

int findVcf(Position& pos, int maxFours, int& budget, VcfLine* line, const VcfTimer* timer) {
  if (line) line->fours = 0;
  FourSearch search(budget, line, timer);
  return pos.sideToMove() == Colour::X ? search.deepening<Colour::X>(pos, maxFours)
                                       : search.deepening<Colour::O>(pos, maxFours);
}

}  // namespace tavlik
