#include "board/pattern_build.h"

#include <memory>
#include <vector>

#include "board/pattern_rules.h"

namespace tavlik {
namespace {

// A view index is a ternary number over the 11 cells: digit k (weight 3^k) is
// cell k, 0 empty, 1 the colour's stone, 2 blocked for it.
constexpr uint32_t POW3[12] = {1, 3, 9, 27, 81, 243, 729, 2187, 6561, 19683, 59049, 177147};
constexpr uint32_t VIEW_COUNT = POW3[WINDOW_CELLS];
constexpr uint32_t CENTRE_WEIGHT = POW3[CENTRE_CELL];
constexpr int EMPTY_DIGIT = 0, OWN_DIGIT = 1, BLOCKED_DIGIT = 2;

int digitAt(uint32_t view, int cell) { return int(view / POW3[cell] % 3); }

LineView lineViewOf(uint32_t view) {
  LineView v;
  for (int k = 0; k < WINDOW_CELLS; ++k, view /= 3) {
    if (view % 3 == OWN_DIGIT) v.own |= uint16_t(1u << k);
    if (view % 3 == EMPTY_DIGIT) v.empty |= uint16_t(1u << k);
  }
  return v;
}

// Per role and view: the packed answer (code | score << 8 | word << 16) and
// the cells whose entries a change of the centre can change.
struct RoleViews {
  std::vector<uint32_t> entry;
  std::vector<uint16_t> refresh;
};

constexpr int entryCode(uint32_t e) { return int(e & 0xFF); }

// What the rest of the engine can tell apart in an empty cell's entry: the
// code and word, except that codes 1 and 2 count as one (stored code 2 may be
// stale) and the stone score is never read.
constexpr uint32_t significance(uint32_t e) { return entryCode(e) < CODE_CLOSED_THREE ? 0 : e & 0xFFFF00FF; }

// Flags of `reach` below: one per offset q (-5..5, not 0) of the changing cell
// seen from the empty cell h, and per new content of that cell (own, blocked).
constexpr uint32_t changeFlag(int q, int digit) { return 1u << (2 * (q + 5) + digit - 1); }

// The window of an empty cell h whose neighbour at offset q changes reaches
// |q| cells beyond the changing cell's window, on the far side from it. Those
// cells are unknown to the update: set them to empty in the index.
uint32_t forgetBeyond(uint32_t hView, int q) {
  return q < 0 ? hView % POW3[WINDOW_CELLS + q] : hView - hView % POW3[q];
}

// For every view of an empty cell h, with the cells that lie beyond the
// changing cell's window forgotten: the change flags under which some content
// of those cells lets h's significant entry change.
std::vector<uint32_t> changeReach(const std::vector<uint32_t>& entry) {
  std::vector<uint32_t> reach(VIEW_COUNT, 0);
  for (uint32_t view = 0; view < VIEW_COUNT; ++view) {
    if (digitAt(view, CENTRE_CELL) != EMPTY_DIGIT) continue;
    const uint32_t before = significance(entry[view]);
    for (int cell = 0; cell < WINDOW_CELLS; ++cell) {
      if (cell == CENTRE_CELL || digitAt(view, cell) != EMPTY_DIGIT) continue;
      const int q = cell - CENTRE_CELL;
      for (int digit : {OWN_DIGIT, BLOCKED_DIGIT}) {
        if (significance(entry[view + digit * POW3[cell]]) != before) reach[forgetBeyond(view, q)] |= changeFlag(q, digit);
      }
    }
  }
  return reach;
}

// Cells of a window (centre holding `digit`) whose entries may change with the
// centre, given the change reach of their own views.
uint16_t refreshCells(uint32_t view, int digit, const std::vector<uint32_t>& reach) {
  uint16_t cells = 0;
  for (int k = 0; k < WINDOW_CELLS; ++k) {
    if (k == CENTRE_CELL || digitAt(view, k) != EMPTY_DIGIT) continue;
    const int j = k - CENTRE_CELL;  // h's offset from the centre
    // h's view: shift the window so that h is its centre; cells beyond the
    // window come in empty. Then take the centre back to empty (before).
    uint32_t hView = j > 0 ? view / POW3[j] : view * POW3[-j] % VIEW_COUNT;
    hView -= digit * POW3[CENTRE_CELL - j];
    if (reach[hView] & changeFlag(-j, digit)) cells |= uint16_t(1u << k);
  }
  return cells;
}

RoleViews buildRoleViews(bool black) {
  const LineRules rules(black);
  RoleViews r{std::vector<uint32_t>(VIEW_COUNT), std::vector<uint16_t>(VIEW_COUNT)};
  for (uint32_t view = 0; view < VIEW_COUNT; ++view) {
    const LineView v = lineViewOf(view);
    const int code = rules.code(v);
    r.entry[view] = uint32_t(code) | uint32_t(rules.stoneScore(v)) << 8 | uint32_t(rules.word(v, code)) << 16;
  }
  const std::vector<uint32_t> reach = changeReach(r.entry);
  for (uint32_t view = 0; view < VIEW_COUNT; ++view) {
    const int centre = digitAt(view, CENTRE_CELL);
    if (centre != EMPTY_DIGIT) r.refresh[view] = refreshCells(view, centre, reach);
  }
  // After a stone leaves the centre, whatever it was: the cells it could have changed.
  for (uint32_t view = 0; view < VIEW_COUNT; ++view) {
    if (digitAt(view, CENTRE_CELL) == EMPTY_DIGIT) {
      r.refresh[view] = r.refresh[view + OWN_DIGIT * CENTRE_WEIGHT] | r.refresh[view + BLOCKED_DIGIT * CENTRE_WEIGHT];
    }
  }
  return r;
}

// Window code to view index, by halves: cells 0-5 (bits 0-11) and cells 6-10
// (bits 12-21), for X (cell code 1 is its stone) and for O (cell code 2).
struct ViewIndexer {
  uint32_t lowX[1 << 12], lowO[1 << 12], highX[1 << 10], highO[1 << 10];

  ViewIndexer() {
    constexpr int DIGIT_FOR_X[4] = {EMPTY_DIGIT, OWN_DIGIT, BLOCKED_DIGIT, BLOCKED_DIGIT};
    constexpr int DIGIT_FOR_O[4] = {EMPTY_DIGIT, BLOCKED_DIGIT, OWN_DIGIT, BLOCKED_DIGIT};
    auto index = [](uint32_t bits, int cells, int firstCell, const int* digitOf) {
      uint32_t v = 0;
      for (int k = 0; k < cells; ++k) v += digitOf[(bits >> (2 * k)) & 3] * POW3[firstCell + k];
      return v;
    };
    for (uint32_t b = 0; b < (1 << 12); ++b) lowX[b] = index(b, 6, 0, DIGIT_FOR_X), lowO[b] = index(b, 6, 0, DIGIT_FOR_O);
    for (uint32_t b = 0; b < (1 << 10); ++b) highX[b] = index(b, 5, 6, DIGIT_FOR_X), highO[b] = index(b, 5, 6, DIGIT_FOR_O);
  }
};

// A role's packed answer placed into the fields of one colour of a line
// entry.
constexpr LineEntry spread(uint32_t e, Colour colour) {
  const int i = index(colour);
  return LineEntry(e & 0xFF) << (8 * i) | LineEntry((e >> 8) & 0xFF) << (16 + 8 * i) |
         LineEntry(e >> 16) << (32 + 16 * i);
}

}  // namespace

void buildPatternSets(PatternSetBuffers blackIsX, PatternSetBuffers blackIsO) {
  const RoleViews black = buildRoleViews(true);
  const RoleViews white = buildRoleViews(false);
  const auto indexer = std::make_unique<ViewIndexer>();
  for (uint32_t high = 0; high < (1u << 10); ++high) {
    const uint32_t hx = indexer->highX[high], ho = indexer->highO[high];
    const uint32_t base = high << 12;
    for (uint32_t low = 0; low < (1u << 12); ++low) {
      const uint32_t vx = indexer->lowX[low] + hx, vo = indexer->lowO[low] + ho;
      blackIsX.line[base + low] = spread(black.entry[vx], Colour::X) | spread(white.entry[vo], Colour::O);
      blackIsO.line[base + low] = spread(white.entry[vx], Colour::X) | spread(black.entry[vo], Colour::O);
      blackIsX.updateMask[base + low] = black.refresh[vx] | white.refresh[vo];
      blackIsO.updateMask[base + low] = white.refresh[vx] | black.refresh[vo];
    }
  }
}

}  // namespace tavlik
