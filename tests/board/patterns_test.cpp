#include "board/patterns.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "board/move.h"
#include "board/pattern_window_text.h"

namespace tavlik {
namespace {

using test::maskAt;
using test::windowFromText;

class PatternTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { initPatternTables(); }
  void TearDown() override { selectPatternSet(Colour::X); }

  static LineEntry entry(Colour black, const char* text) { return lineTableFor(black)[windowFromText(text)]; }
};

// One colour's view of a window: which set, which colour, what it gets.
struct CodeCase {
  const char* window;
  Colour black;     // set: which colour is Black
  Colour colour;
  int code;
  int kind;
  uint32_t mask;
};

TEST_F(PatternTablesTest, LineCodesMasksAndKinds) {
  constexpr Colour X = Colour::X, O = Colour::O;
  const std::vector<CodeCase> cases = {
      // Fives, fours and their completion points.
      {".XXXXc.....", X, X, CODE_FIVE, KIND_FIVE, 0},
      {".XXXXc.....", X, O, CODE_NONE, KIND_FIVE, 0},
      {"..XXXc.....", X, X, CODE_OPEN_FOUR, KIND_FOUR, maskAt({-4, 1})},
      {"..#XXc.X...", X, X, CODE_FOUR, KIND_FOUR, maskAt({1})},
      // Straight and split threes with their defence points. Black cannot make
      // the open four on the left of X..XX without an overline.
      {"...XXc.....", X, X, CODE_STRAIGHT_THREE, KIND_THREE, maskAt({-3, 1})},
      {"X..XXc.....", X, X, CODE_STRAIGHT_THREE, KIND_THREE, maskAt({-3, 1, 2})},
      {"X..XXc.....", O, X, CODE_STRAIGHT_THREE, KIND_THREE, maskAt({-3, 1})},
      {"..XXc......", X, X, CODE_SPLIT_THREE, KIND_THREE, maskAt({-4, -1, 1})},
      // White's split three keeps the defence points the rule gives.
      {"..O.Oc.O...", X, O, CODE_SPLIT_THREE, KIND_THREE, maskAt({-2, 1})},
      {"..O.Oc.O...", O, O, CODE_CLOSED_THREE, KIND_THREE, 0},
      // Overlines and double fours on one line are Black's alone.
      {".XXXXcX....", X, X, CODE_OVERLINE, KIND_OTHER, 0},
      {".XXXXcX....", O, X, CODE_FIVE, KIND_FIVE, 0},
      {".XXXXc.X...", X, X, CODE_FIVE, KIND_FIVE, 0},  // the gap keeps the five exact
      {"XXXXXc.....", X, X, CODE_NONE, KIND_FIVE, 0},  // the five is already there
      {"XXXXXc.....", O, X, CODE_FIVE, KIND_FIVE, 0},
      {".....cXXXXX", X, X, CODE_NONE, KIND_FIVE, 0},
      {".X.XXc.X...", X, X, CODE_DOUBLE_FOUR_LINE, KIND_FOUR, maskAt({-3, 1})},
      {".X.XXc.X...", O, X, CODE_OPEN_FOUR, KIND_FOUR, maskAt({-3, 1})},
      // Twos, closed threes and nothing.
      {"....Xc.....", X, X, CODE_TWO, KIND_OTHER, 0},
      {".....c.....", X, X, CODE_NONE, KIND_FIVE, 0},
      {"..#XXc.....", X, X, CODE_CLOSED_THREE, KIND_THREE, 0},
      {"...O.cO....", X, X, CODE_NONE, KIND_FIVE, 0},
      {"..X..c.....", X, X, CODE_TWO, KIND_OTHER, 0},
      {".#X..c.....", X, X, CODE_NONE, KIND_FIVE, 0},  // the block leaves only fours
      // Two-sided rules: White by the halves, Black only in its listed windows.
      {".OOO.c.O.O.", X, O, CODE_FOUR_THREE_LINE, KIND_FOUR, maskAt({-1})},
      {".XXX.c.X.X.", X, X, CODE_FOUR_THREE_LINE, KIND_FOUR, maskAt({-1})},
      {".XXX.c.XX..", X, X, CODE_FOUR, KIND_FOUR, maskAt({-1})},
      {".XXX.c.XX..", O, X, CODE_FOUR_THREE_LINE, KIND_FOUR, maskAt({-1})},
      {".XX..c..XX.", X, X, CODE_DOUBLE_CLOSED_THREE, KIND_THREE, 0},
      {".OO..c..OO.", X, O, CODE_DOUBLE_CLOSED_THREE, KIND_THREE, 0},
      {"O#XX.c..XX.", X, X, CODE_DOUBLE_CLOSED_THREE, KIND_THREE, 0},
      {"XXX..c.XX.X", X, X, CODE_CLOSED_THREE, KIND_THREE, 0},  // cell 0 would make an overline
      // Occupied centres.
      {".XXXXX.....", X, X, CODE_FIVE_ON_BOARD, KIND_OTHER, 0},
      {".XXXXX.....", X, O, CODE_OCCUPIED, KIND_FIVE, 0},
      {"XXXXXX.....", X, X, CODE_OCCUPIED, KIND_FIVE, 0},
      {"XXXXXX.....", O, X, CODE_FIVE_ON_BOARD, KIND_OTHER, 0},
      {".....#.....", X, X, CODE_OCCUPIED, KIND_FIVE, 0},
      {"....XX.....", X, X, CODE_OCCUPIED, KIND_FIVE, 0},
  };
  for (const CodeCase& c : cases) {
    const LineEntry e = entry(c.black, c.window);
    const uint32_t w = wordOf(e, c.colour);
    SCOPED_TRACE(::testing::Message() << c.window << " (Black " << colourChar(c.black) << ") colour "
                                      << colourChar(c.colour));
    EXPECT_EQ(codeOf(e, c.colour), c.code);
    EXPECT_EQ(wordKind(w), c.kind);
    EXPECT_EQ(wordMask(w), c.mask);
  }
}

TEST_F(PatternTablesTest, WordsOfTheQuietCodesCarryBit13) {
  EXPECT_EQ(wordX(entry(Colour::X, ".....X.....")), 0x2800u);  // code 0
  EXPECT_EQ(wordX(entry(Colour::X, ".....c.....")), 0x2800u);  // code 1
  EXPECT_EQ(wordX(entry(Colour::X, "....Xc.....")), 0x2000u);  // code 2
  EXPECT_EQ(wordX(entry(Colour::X, ".XXXXX.....")), 0u);       // code 14
  EXPECT_EQ(wordX(entry(Colour::X, ".XXXXcX....")), 0u);       // code 6
}

TEST_F(PatternTablesTest, StoneScoresOfTheTellingRows) {
  struct ScoreCase {
    const char* window;
    Colour colour;
    int score;
  };
  constexpr Colour X = Colour::X, O = Colour::O;
  const std::vector<ScoreCase> cases = {
      {".....X.....", X, 142}, {"....XX.....", X, 99}, {".....XX....", X, 99},  {"....XXX....", X, 79},
      {"...XXX.....", X, 79},  {"...XXXX....", X, 57}, {"....OX.....", X, 86},  {".....XO....", X, 86},
      {"....XO.....", O, 85},  {".....O.....", O, 140}, {"X....X....X", X, 96},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.window);
    const LineEntry e = entry(Colour::X, c.window);
    EXPECT_EQ(c.colour == Colour::X ? stoneScoreX(e) : stoneScoreO(e), c.score);
  }
  // The same rows with the colours exchanged.
  EXPECT_EQ(stoneScoreO(entry(Colour::O, ".....O.....")), 142);
  EXPECT_EQ(stoneScoreX(entry(Colour::O, ".....X.....")), 140);
  EXPECT_EQ(stoneScoreX(entry(Colour::O, ".....XO....")), 85);
}

TEST_F(PatternTablesTest, EmptyLineWindowsSeeTheBorderAsBlocked) {
  const int n = 15;
  const uint64_t line = (uint64_t(1023) << (2 * n + 10)) | 1023;
  const uint32_t first = windowAt(line, 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ((first >> (2 * k)) & 3, uint32_t(CELL_BLOCK)) << "offset " << k - 5;
  for (int k = 5; k < 11; ++k) EXPECT_EQ((first >> (2 * k)) & 3, uint32_t(CELL_EMPTY)) << "offset " << k - 5;
  const uint32_t last = windowAt(line, n - 1);
  for (int k = 6; k < 11; ++k) EXPECT_EQ((last >> (2 * k)) & 3, uint32_t(CELL_BLOCK)) << "offset " << k - 5;
  // A corner cell of an empty board has room on one side only.
  EXPECT_EQ(codeX(PatternTables::line[first]), CODE_NONE);
  EXPECT_EQ(codeX(PatternTables::line[windowFromText("#####c.....")]), CODE_NONE);
}

TEST_F(PatternTablesTest, LoneStonesNeedNoRefresh) {
  for (Colour black : COLOURS) {
    for (const char* w : {".....X.....", ".....O.....", ".....#....."}) {
      EXPECT_EQ(updateMaskTableFor(black)[windowFromText(w)], 0) << w;
    }
  }
}

TEST_F(PatternTablesTest, UpdateMaskNamesTheCellsAThreeGains) {
  // X joins X.X: the cells that now make fours or open fours change.
  const uint16_t mask = updateMaskTableFor(Colour::X)[windowFromText("...X.X.....")];
  EXPECT_EQ(mask & maskAt({-2, -1}), maskAt({-1}));  // offset -2 holds a stone
  EXPECT_TRUE(mask & maskAt({1}));
  EXPECT_TRUE(mask & maskAt({-3}));
}

TEST_F(PatternTablesTest, SelectionSwitchesBothPointersTogether) {
  selectPatternSet(Colour::O);
  EXPECT_EQ(selectedBlack(), Colour::O);
  EXPECT_EQ(PatternTables::line, lineTableFor(Colour::O));
  EXPECT_EQ(PatternTables::updateMask, updateMaskTableFor(Colour::O));
  // Only a colour selects a set: colour bits or a block do not compile.
  static_assert(!std::is_invocable_v<decltype(&selectPatternSet), uint32_t>);
  selectPatternSet(Colour::X);
  EXPECT_EQ(selectedBlack(), Colour::X);
  EXPECT_EQ(PatternTables::line, lineTableFor(Colour::X));
  EXPECT_EQ(PatternTables::updateMask, updateMaskTableFor(Colour::X));
  EXPECT_NE(lineTableFor(Colour::X), lineTableFor(Colour::O));
  initPatternTables();  // a second call changes nothing
  EXPECT_EQ(PatternTables::line, lineTableFor(Colour::X));
}

TEST(CombinedClasses, FirstMatchingRuleWins) {
  initCombinedClasses();
  struct ClassCase {
    int c0, c1, c2, c3;
    int cls;
  };
  const std::vector<ClassCase> cases = {
      {0, 0, 0, 0, CLASS_NONE},
      {14, 13, 12, 1, CLASS_FIVE},
      {13, 6, 1, 1, CLASS_FIVE_POINT},  // a five-point is never forbidden
      {7, 13, 0, 0, CLASS_FIVE_POINT},
      {6, 1, 1, 1, CLASS_FORBIDDEN},
      {12, 7, 1, 1, CLASS_FORBIDDEN},
      {12, 1, 1, 1, CLASS_WIN_FOUR},
      {10, 10, 1, 1, CLASS_WIN_FOUR},
      {11, 10, 8, 1, CLASS_WIN_FOUR},
      {10, 8, 1, 1, CLASS_FOUR_THREE},
      {1, 9, 11, 9, CLASS_FOUR_THREE},
      {8, 9, 1, 1, CLASS_DOUBLE_THREE},
      {10, 2, 1, 1, CLASS_FOUR_PLUS},
      {10, 4, 0, 0, CLASS_FOUR_PLUS},
      {11, 1, 1, 1, CLASS_FOUR_PLUS},
      {3, 3, 1, 1, CLASS_THREE_TWO},
      {3, 8, 1, 1, CLASS_THREE_TWO},
      {4, 1, 1, 1, CLASS_THREE_TWO},
      {10, 1, 1, 1, CLASS_FOUR},
      {9, 2, 1, 1, CLASS_THREE},
      {3, 1, 1, 1, CLASS_NONE},
      {2, 2, 2, 2, CLASS_NONE},
  };
  for (const ClassCase& c : cases) {
    EXPECT_EQ(combinedClass(c.c0, c.c1, c.c2, c.c3), c.cls) << c.c0 << "," << c.c1 << "," << c.c2 << "," << c.c3;
    // The directions are interchangeable.
    EXPECT_EQ(combinedClass(c.c3, c.c2, c.c1, c.c0), c.cls);
  }
  // Indices with a digit 15 are never written.
  EXPECT_EQ(PatternTables::combined[15], 0);
  EXPECT_EQ(PatternTables::combined[15 * 4096 + 13], 0);
}

}  // namespace
}  // namespace tavlik
