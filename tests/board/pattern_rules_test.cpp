/*
 * Checks LineRules in three stages: its stored levels against windowLevel, windowLevel against
 * hand-written windows, and the built line tables against the rules evaluated afresh. A fault in
 * the rules themselves can only show in the hand-written windows, since the other two stages
 * compare the rules with their own results.
 */
#include "board/pattern_rules.h"

#include <gtest/gtest.h>

#include "board/move.h"
#include "board/pattern_window_text.h"
#include "board/patterns.h"

namespace tavlik {
namespace {

using test::windowFromText;
using test::windowToText;

#if defined(__SANITIZE_ADDRESS__)
// Both strides are odd, so they share no factor with the powers of four that separate the cells. A
// stride of 4 would leave cell 0 at value 0 in every sampled window.
constexpr uint32_t WINDOW_STRIDE = 211;
#else
constexpr uint32_t WINDOW_STRIDE = 7;
#endif

// A colour's view of a window code, read cell by cell.
LineView viewOf(uint32_t window, uint32_t stone) {
  // Both masks must start clear, as the loop only sets bits. A cell that is neither the colour's
  // own nor empty ends up in neither mask, so opposing stones and blocked cells look alike.
  LineView v;
  for (int k = 0; k < WINDOW_CELLS; ++k) {
    const uint32_t cell = (window >> (2 * k)) & 3;
    if (cell == stone) v.own |= uint16_t(1u << k);
    if (cell == CELL_EMPTY) v.empty |= uint16_t(1u << k);
  }
  return v;
}

TEST(LineRules, LevelMemoAgreesWithDirectLevels) {
  for (bool black : {true, false}) {
    const LineRules rules(black);
    for (uint32_t own = 0; own < 2048; ++own) {
      for (uint32_t empty = 0; empty < 2048; ++empty) {
        // A cell cannot be both own and empty, and the centre is about to be added to own.
        if ((own & empty) || (empty & CENTRE_BIT)) continue;
        const LineView v{uint16_t(own | CENTRE_BIT), uint16_t(empty)};
        ASSERT_EQ(rules.level(v), windowLevel(v, black)) << own << " " << empty;
      }
    }
  }
}

TEST(LineRules, LevelsOfPlacedWindows) {
  struct LevelCase {
    const char* window;  // X is P; the centre already holds it
    bool black;
    Level level;
  };
  // In "X.XXXX....." cell 6 completes exactly five, while cell 1 completes six. Six is an overline
  // for Black, who has a plain four, but a five for White, who has two completing cells and so an
  // open four.
  const LevelCase cases[] = {
      {".XXXXX.....", true, Level::FIVE},         {"XXXXXX.....", true, Level::OVERLINE},
      {"XXXXXX.....", false, Level::FIVE},        {"..XXXX.....", true, Level::OPEN_FOUR},
      {"....XXXX...", true, Level::OPEN_FOUR},   {"X.XXXX.....", true, Level::FOUR},
      {"X.XXXX.....", false, Level::OPEN_FOUR},   {".X.XXX.X...", true, Level::DOUBLE_FOUR},
      {"..OXXX.X...", true, Level::FOUR},         {"...XXX.....", true, Level::NONE},
  };
  for (const LevelCase& c : cases) {
    const LineView v = viewOf(windowFromText(c.window), CELL_X);
    EXPECT_EQ(int(windowLevel(v, c.black)), int(c.level)) << c.window << (c.black ? " Black" : " White");
  }
}

// The tables are the rules evaluated per window: check the whole build path
// (view indexing, both roles, both sets, field placement) against the rules.
TEST(LineRules, TablesAgreeWithTheRulesEvaluatedDirectly) {
  // The tables must be filled before any entry is read.
  initPatternTables();
  const LineRules black(true), white(false);
  for (Colour blackColour : COLOURS) {
    const LineEntry* table = lineTableFor(blackColour);
    int failures = 0;
    for (uint32_t w = 0; w < WINDOW_COUNT && failures < 5; w += WINDOW_STRIDE) {
      for (Colour colour : COLOURS) {
        // The rule set follows the role and not the stone: with Black playing O, the O fields are
        // checked against Black's rules.
        const LineRules& rules = colour == blackColour ? black : white;
        const LineView v = viewOf(w, colour == Colour::X ? CELL_X : CELL_O);
        const int code = rules.code(v);
        const LineEntry e = table[w];
        const int score = colour == Colour::X ? stoneScoreX(e) : stoneScoreO(e);
        if (codeOf(e, colour) != code || wordOf(e, colour) != rules.word(v, code) || score != rules.stoneScore(v)) {
          ++failures;
          ADD_FAILURE() << windowToText(w) << " colour " << colourChar(colour) << " code " << codeOf(e, colour)
                        << " rules " << code;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavlik
