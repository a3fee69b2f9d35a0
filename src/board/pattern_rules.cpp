#include "board/pattern_rules.h"

#include <algorithm>

#include "board/patterns.h"
#include "board/tunable.h"

namespace tavlik {
namespace {

constexpr uint16_t bit(int cell) { return uint16_t(1u << cell); }

// The run of P stones through `cell` (which must hold P): first and last cell.
struct Run {
  int first;
  int last;
  int length() const { return last - first + 1; }
};

Run runThrough(uint16_t own, int cell) {
  Run r{cell, cell};
  while (r.first > 0 && (own & bit(r.first - 1))) --r.first;
  while (r.last < WINDOW_CELLS - 1 && (own & bit(r.last + 1))) ++r.last;
  return r;
}

bool isFive(int runLength, bool black) { return black ? runLength == 5 : runLength >= 5; }

LineView withOwn(LineView v, int cell) { return {uint16_t(v.own | bit(cell)), uint16_t(v.empty & ~bit(cell))}; }
LineView withBlock(LineView v, int cell) { return {uint16_t(v.own & ~bit(cell)), uint16_t(v.empty & ~bit(cell))}; }

// The level memo is indexed by the ten non-centre cells of the own and empty
// masks; the centre is taken to hold P.
constexpr uint32_t squeeze(uint16_t m) { return (m & 0x1F) | ((m >> 6) << 5); }
constexpr uint16_t unsqueeze(uint32_t m) { return uint16_t((m & 0x1F) | ((m >> 5) << 6)); }
constexpr uint32_t levelIndex(LineView v) { return squeeze(v.own) | (squeeze(v.empty) << 10); }
constexpr uint32_t LEVEL_MEMO_SIZE = 1u << 20;

// A window pattern over cells 0 to 10: 'X' a P stone, '.' empty, '#' blocked
// for P, 'n' anything but a P stone, '?' and 'c' (the centre) anything.
struct WindowPattern {
  uint16_t own = 0, empty = 0, blocked = 0, notOwn = 0;
};

constexpr WindowPattern pattern(const char (&cells)[WINDOW_CELLS + 1]) {
  WindowPattern p;
  for (int k = 0; k < WINDOW_CELLS; ++k) {
    switch (cells[k]) {
      case 'X': p.own |= bit(k); break;
      case '.': p.empty |= bit(k); break;
      case '#': p.blocked |= bit(k); break;
      case 'n': p.notOwn |= bit(k); break;
      default: break;
    }
  }
  return p;
}

bool matches(LineView v, const WindowPattern& p) {
  const uint16_t blocked = uint16_t(~(v.own | v.empty));
  return (v.own & p.own) == p.own && (v.empty & p.empty) == p.empty && (blocked & p.blocked) == p.blocked &&
         (v.own & p.notOwn) == 0;
}

// Black's windows, written with the centre empty ('c'). Cells 0 and 10 decide
// whether a side would run into an overline.
constexpr WindowPattern BLACK_FOUR_THREE[] = {
    pattern("nXXX.c.X.Xn"),
    pattern("nXXX.c..XXn"),
    pattern("nXX..c.XXXn"),
    pattern("nX.X.c.XXXn"),
};

constexpr WindowPattern BLACK_DOUBLE_CLOSED_THREE[] = {
    pattern("?#XX.c..XXn"), pattern("X.XX.c..XXn"), pattern("nX.X.c..XXn"), pattern("nX.X.c.X.Xn"),
    pattern("nXX..c..XXn"), pattern("nXX..c.X.Xn"), pattern("nXX..c.XX#?"), pattern("nXX..c.XX.X"),
};

template <size_t N>
bool matchesAny(LineView v, const WindowPattern (&patterns)[N]) {
  return std::any_of(patterns, patterns + N, [&](const WindowPattern& p) { return matches(v, p); });
}

// White's two-sided rule splits the window at the centre. The left half keeps
// cells 0 to 5, takes cell 6 as empty and blocks cells 7 to 10; the right half
// keeps cells 5 to 10, takes cell 4 as empty and blocks cells 0 to 3.
LineView leftHalf(LineView v) { return {uint16_t(v.own & 0x03F), uint16_t((v.empty & 0x03F) | bit(6))}; }
LineView rightHalf(LineView v) { return {uint16_t(v.own & 0x7E0), uint16_t((v.empty & 0x7E0) | bit(4))}; }

// Does some five-cell run through the centre, free of blocked cells and of the
// cells in `avoid`, hold exactly `stones` P stones?
bool hasRunOf(LineView half, int stones, uint16_t avoid = 0) {
  const uint16_t open = half.own | half.empty;
  for (int first = CENTRE_CELL - 4; first <= CENTRE_CELL; ++first) {
    const uint16_t run = uint16_t(0x1F << first);
    if ((run & open) == run && !(run & avoid) && __builtin_popcount(half.own & run) == stones) return true;
  }
  return false;
}

// Stone scores. A stone's score is the room it has on the line, shared among
// the stones of its run, less a little for every other P stone within reach:
//
//   score = round(base * room(reach) * share(run)) - 23 * scattered, in 0..142
//
//   base      142 for Black, 140 for White
//   reach     cells on both sides, up to the window's edge, before the first
//             cell that blocks P (0..10)
//   room      (2120 + 788 * reach) / 10000: 1 on an open stretch, 0.606 with
//             one side shut at once
//   share     by run length 1, 2, 3, 4, 5, 6+: 1, .7, .555, .4, .3, .25
//   scattered P stones within reach that are not in the centre's run
TAVLIK_TUNABLE_INT(STONE_BASE_BLACK, 142);
TAVLIK_TUNABLE_INT(STONE_BASE_WHITE, 140);
TAVLIK_TUNABLE_INT(ROOM_SHUT, 2120);     // ten-thousandths
TAVLIK_TUNABLE_INT(ROOM_PER_CELL, 788);  // ten-thousandths
// Shares of runs of 2 to 6 or more stones, in thousandths (a lone stone: 1000).
TAVLIK_TUNABLE_INT(RUN_SHARE_2, 700);
TAVLIK_TUNABLE_INT(RUN_SHARE_3, 555);
TAVLIK_TUNABLE_INT(RUN_SHARE_4, 400);
TAVLIK_TUNABLE_INT(RUN_SHARE_5, 300);
TAVLIK_TUNABLE_INT(RUN_SHARE_6, 250);
TAVLIK_TUNABLE_INT(SCATTER_PENALTY, 23);
constexpr int MAX_STONE_SCORE = 142;

}  // namespace

uint16_t completionPoints(LineView v, bool black) {
  const uint16_t own = v.own | CENTRE_BIT;
  const Run run = runThrough(own, CENTRE_CELL);
  // A stone that joins the centre's run must stand just beyond one of its ends.
  uint16_t points = 0;
  for (int e : {run.first - 1, run.last + 1}) {
    if (e < 0 || e >= WINDOW_CELLS || !(v.empty & bit(e))) continue;
    if (isFive(runThrough(uint16_t(own | bit(e)), CENTRE_CELL).length(), black)) points |= bit(e);
  }
  return points;
}

Level windowLevel(LineView v, bool black) {
  const int length = runThrough(v.own | CENTRE_BIT, CENTRE_CELL).length();
  if (isFive(length, black)) return Level::FIVE;
  if (black && length >= 6) return Level::OVERLINE;
  const uint16_t points = completionPoints(v, black);
  const int count = __builtin_popcount(points);
  // Two points five cells apart enclose a run of four through the centre.
  if (count == 2 && __builtin_ctz(points) + 5 == 31 - __builtin_clz(points)) return Level::OPEN_FOUR;
  if (count >= 2) return Level::DOUBLE_FOUR;
  return count == 1 ? Level::FOUR : Level::NONE;
}

bool blackFourThreeWindow(LineView v) { return matchesAny(v, BLACK_FOUR_THREE); }
bool blackDoubleClosedThreeWindow(LineView v) { return matchesAny(v, BLACK_DOUBLE_CLOSED_THREE); }

LineRules::LineRules(bool black) : black_(black), levels_(new uint8_t[LEVEL_MEMO_SIZE]()) {
  for (uint32_t own = 0; own < 1024; ++own) {
    for (uint32_t empty = 0; empty < 1024; ++empty) {
      if (own & empty) continue;
      const LineView v{uint16_t(unsqueeze(own) | CENTRE_BIT), unsqueeze(empty)};
      levels_[levelIndex(v)] = uint8_t(windowLevel(v, black));
    }
  }
}

Level LineRules::level(LineView v) const { return Level(levels_[levelIndex(v)]); }

int LineRules::code(LineView v) const {
  if (v.own & CENTRE_BIT) {
    return isFive(runThrough(v.own, CENTRE_CELL).length(), black_) ? CODE_FIVE_ON_BOARD : CODE_OCCUPIED;
  }
  if (!(v.empty & CENTRE_BIT)) return CODE_OCCUPIED;
  return emptyCentreCode(withOwn(v, CENTRE_CELL));
}

int LineRules::emptyCentreCode(LineView placed) const {
  switch (level(placed)) {
    case Level::FIVE: return CODE_FIVE;
    case Level::OVERLINE: {
      // A five already beside the centre is not Black's overline to make.
      const bool fiveBeside = (placed.own & 0x01F) == 0x01F || (placed.own & 0x7C0) == 0x7C0;
      return fiveBeside ? CODE_NONE : CODE_OVERLINE;
    }
    case Level::OPEN_FOUR: return CODE_OPEN_FOUR;
    case Level::DOUBLE_FOUR: return black_ ? CODE_DOUBLE_FOUR_LINE : CODE_OPEN_FOUR;
    case Level::FOUR: return fourCode(placed);
    case Level::NONE: break;
  }
  if (oneStoneMakesOpenFour(placed, placed.empty)) {
    return runThrough(placed.own, CENTRE_CELL).length() == 3 ? CODE_STRAIGHT_THREE : CODE_SPLIT_THREE;
  }
  for (uint16_t es = placed.empty; es; es &= es - 1) {
    const Level l = level(withOwn(placed, __builtin_ctz(es)));
    if (l == Level::FOUR || l == Level::DOUBLE_FOUR) return closedThreeCode(placed);
  }
  // Two further stones: try each pair once, the second above the first.
  for (uint16_t es = placed.empty; es; es &= es - 1) {
    const int e = __builtin_ctz(es);
    const LineView one = withOwn(placed, e);
    if (oneStoneMakesOpenFour(one, uint16_t(one.empty & ~((2u << e) - 1)))) return CODE_TWO;
  }
  return CODE_NONE;
}

bool LineRules::oneStoneMakesOpenFour(LineView placed, uint16_t candidates) const {
  for (uint16_t es = candidates; es; es &= es - 1) {
    if (level(withOwn(placed, __builtin_ctz(es))) == Level::OPEN_FOUR) return true;
  }
  return false;
}

int LineRules::fourCode(LineView placed) const {
  if (black_) return blackFourThreeWindow(placed) ? CODE_FOUR_THREE_LINE : CODE_FOUR;
  const uint16_t point = completionPoints(placed, black_);
  const bool pointLeft = point < CENTRE_BIT;
  const LineView pointSide = pointLeft ? leftHalf(placed) : rightHalf(placed);
  const LineView otherSide = pointLeft ? rightHalf(placed) : leftHalf(placed);
  return hasRunOf(pointSide, 4) && hasRunOf(otherSide, 3, point) ? CODE_FOUR_THREE_LINE : CODE_FOUR;
}

int LineRules::closedThreeCode(LineView placed) const {
  const bool twoThrees = black_ ? blackDoubleClosedThreeWindow(placed)
                                : hasRunOf(leftHalf(placed), 3) && hasRunOf(rightHalf(placed), 3);
  return twoThrees ? CODE_DOUBLE_CLOSED_THREE : CODE_CLOSED_THREE;
}

uint16_t LineRules::defencePoints(LineView placed) const {
  uint16_t points = 0;
  for (uint16_t es = placed.empty; es; es &= es - 1) {
    const int e = __builtin_ctz(es);
    const LineView blocked = withBlock(placed, e);
    if (!oneStoneMakesOpenFour(blocked, blocked.empty)) points |= bit(e);
  }
  return points;
}

uint16_t LineRules::word(LineView v, int code) const {
  auto make = [](int kind, uint16_t mask) { return uint16_t(mask | (kind << 11)); };
  const LineView placed = withOwn(v, CENTRE_CELL);
  switch (code) {
    case CODE_FIVE: return make(KIND_FIVE, 0);
    case CODE_OPEN_FOUR:
    case CODE_FOUR_THREE_LINE:
    case CODE_FOUR:
    case CODE_DOUBLE_FOUR_LINE: return make(KIND_FOUR, completionPoints(placed, black_));
    case CODE_STRAIGHT_THREE:
    case CODE_SPLIT_THREE: return make(KIND_THREE, defencePoints(placed));
    case CODE_DOUBLE_CLOSED_THREE:
    case CODE_CLOSED_THREE: return make(KIND_THREE, 0);
    case CODE_TWO: return make(KIND_OTHER, 0) | WORD_QUIET;
    case CODE_NONE:
    case CODE_OCCUPIED: return make(KIND_FIVE, 0) | WORD_QUIET;
    default: return 0;  // overline, five on board
  }
}

int LineRules::stoneScore(LineView v) const {
  if (!(v.own & CENTRE_BIT)) return 0;
  const uint16_t open = v.own | v.empty;
  Run reach{CENTRE_CELL, CENTRE_CELL};
  while (reach.first > 0 && (open & bit(reach.first - 1))) --reach.first;
  while (reach.last < WINDOW_CELLS - 1 && (open & bit(reach.last + 1))) ++reach.last;
  const Run run = runThrough(v.own, CENTRE_CELL);
  const uint16_t reachMask = uint16_t(((2u << reach.last) - 1) & ~((1u << reach.first) - 1));
  const uint16_t runMask = uint16_t(((2u << run.last) - 1) & ~((1u << run.first) - 1));
  const int scattered = __builtin_popcount(v.own & reachMask & ~runMask);

  const int64_t base = black_ ? STONE_BASE_BLACK : STONE_BASE_WHITE;
  const int64_t room = ROOM_SHUT + ROOM_PER_CELL * (reach.length() - 1);
  const int runShare[] = {1000, RUN_SHARE_2, RUN_SHARE_3, RUN_SHARE_4, RUN_SHARE_5, RUN_SHARE_6};
  const int64_t share = runShare[std::min(run.length(), 6) - 1];
  const int64_t scale = 10000 * 1000;
  const int score = int((base * room * share + scale / 2) / scale) - SCATTER_PENALTY * scattered;
  return std::clamp(score, 0, MAX_STONE_SCORE);
}

}  // namespace tavlik
