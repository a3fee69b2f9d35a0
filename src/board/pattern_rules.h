// The line-pattern rules: what an 11-cell stretch of a line means for one
// colour P. Everything here is judged from P's view of the window: each cell
// is a P stone, empty, or anything else (the other colour, a block, the edge),
// which blocks P. Whether P is Black matters, because Black wins only with
// exactly five and may not make an overline or a double four on one line.
//
// The table builder (pattern_build.h) evaluates these rules once per view and
// per colour role; nothing here runs during play.
#pragma once

#include <cstdint>
#include <memory>

namespace tavlik {

// P's view of a window. Bit k of each mask is the cell at offset k - 5 from
// the centre (bit 5), the same order as a line mask. A cell in neither mask
// blocks P.
struct LineView {
  uint16_t own = 0;    // P stones
  uint16_t empty = 0;  // empty cells
};

constexpr int WINDOW_CELLS = 11;
constexpr int CENTRE_CELL = 5;
constexpr uint16_t CENTRE_BIT = 1u << CENTRE_CELL;

// What P has on the line through the centre once the centre holds a P stone.
enum class Level : uint8_t { NONE, FOUR, DOUBLE_FOUR, OPEN_FOUR, OVERLINE, FIVE };

// Completion points of a view whose centre holds P: empty cells on which a P
// stone makes a five containing that cell and the centre.
uint16_t completionPoints(LineView v, bool black);

// The level of a view whose centre holds P, computed directly.
Level windowLevel(LineView v, bool black);

// Black's windows for the two-sided codes: a four that also forms a separate
// three (code 11) and a closed three that forms two (code 4). Black's fours
// and closed threes get those codes only in these windows.
bool blackFourThreeWindow(LineView v);
bool blackDoubleClosedThreeWindow(LineView v);

// All rules for one role (Black or White). It keeps a memo of the levels of
// all views (1 MiB) so that trying one or two further stones costs a load.
class LineRules {
 public:
  explicit LineRules(bool black);

  bool black() const { return black_; }

  // P's line code at the centre, 0..14 (never 5 or 15; 6 and 7 only for
  // Black), for any centre: empty, a P stone, or blocked for P.
  int code(LineView v) const;

  // The table word of that code: line mask (bits 0-10), kind (11-12), bit 13.
  uint16_t word(LineView v, int code) const;

  // Score of a P stone standing on the centre, 0..142; 0 when the centre does
  // not hold a P stone (nothing reads it then).
  int stoneScore(LineView v) const;

  // Level of a view with P placed on the centre, read from the memo.
  Level level(LineView v) const;

 private:
  int emptyCentreCode(LineView placed) const;
  int fourCode(LineView placed) const;
  int closedThreeCode(LineView placed) const;
  uint16_t defencePoints(LineView placed) const;
  // Does a P stone on one of the `candidates` give level open four?
  bool oneStoneMakesOpenFour(LineView placed, uint16_t candidates) const;

  bool black_;
  std::unique_ptr<uint8_t[]> levels_;
};

}  // namespace tavlik
