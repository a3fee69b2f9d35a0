// Describing the game: Black's forbidden points (YXSHOWFORBID and
// YXSHOWFORBIDREASON), the result
// (YXRESULT) and EVAL, on boards drawn as text and through the command loop.
#include "protocol/analysis_commands.h"

#include <gtest/gtest.h>

#include "protocol/game_session.h"

namespace tavlik {
namespace {

using Lines = std::vector<std::string>;
using test::boardFromText;
using test::BoardSetup;
using test::boardToText;
using test::GameSession;

// One drawn position and the exact text expected for it. In a drawing, columns are x and rows are
// y, both counted from 0 at the top left, so the third mark of the second row is (2,1). X and O
// are owners, not colours: `setup` says which of them is Black.
struct DrawnCase {
  const char* name;
  const char* drawing;
  BoardSetup setup;
  const char* expected;
};

// Two double threes of the X stones, at (4,10) and (9,3): in square order
// (4,10) comes first although its y is larger.
constexpr const char* TWO_DOUBLE_THREES = R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . X . . . . .
  . . . . . . . . . X . . . . .
  . . . . . . . X X . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . X . . . . . . . . . .
  . . . . X . . . . . . . . . .
  . . X X . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . O
  . . . . . . . . . . . . . O O)";

// A board without stones, for the shortest replies: "FORBID ." when the list is empty and "NONE"
// when nobody has won.
constexpr const char* EMPTY_SEVEN = R"(
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .)";

// The list packs each square as two digits of x and two of y, with no separator, and a dot ends
// it: "04100903." is (4,10) and (9,3). In the last case O at x = 1, 3, 4, 7 of row 1 makes (5,1) a
// double four: a stone there gives the fours 1-3-4-5 and 3-4-5-7. In row 8 a stone on x = 5 joins
// 2 to 7, six in a row. The bottom row holds the same kind of gaps for X, who is White there, so
// none of them may be listed.
TEST(ForbidList, ListsBlacksForbiddenSquaresInSquareOrder) {
  const DrawnCase cases[] = {
      {"empty board", EMPTY_SEVEN, {}, "FORBID ."},
      {"X is Black", TWO_DOUBLE_THREES, {.black = Colour::X}, "FORBID 04100903."},
      {"X is White: nothing is forbidden", TWO_DOUBLE_THREES, {.black = Colour::O}, "FORBID ."},
      {"double four on one line and overline, Black is O",
       R"(
       . . . . . . . . . . .
       . O . O O . . O . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . O O O . O O . . .
       . . . . . . . . . . .
       X X X . X X . X X . X)",
       {.black = Colour::O},
       "FORBID 05010508."},
  };
  for (const DrawnCase& c : cases) {
    // The same drawing is read again for each setup, so two cases can differ in nothing but who is
    // Black.
    const auto pos = boardFromText(c.drawing, c.setup);
    EXPECT_EQ(forbidText(*pos), c.expected) << c.name << "\n" << boardToText(*pos);
  }
}

// One forbidden point of each kind for Black (X): an overline at (5,1), a
// double four on one line at (5,6), a double three at (3,11) and a double
// four on two lines at (11,13).
constexpr const char* EACH_REASON = R"(
  . . . . . . . . . . . . . . .
  . . X X X . X X . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . X . X X . . X . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . X . . .
  . . . . X X . . . . . X . . .
  . . . X . . . . . . . X . . .
  . . . X . . . . X X X . . . O
  . . . . . . . . . . . . O O O)";

// Here the numbers are not padded: each entry is x, y and a reason joined by commas, and a space
// separates entries. The reasons are 33 for a double three, 44 for a double four, on one line or
// on two, and 6 for an overline. Squares are ordered by x and then by y, hence (5,1) before (5,6).
TEST(ForbidList, ReasonsComeWithTheSameSquaresInTheSameOrder) {
  const DrawnCase cases[] = {
      {"empty board", EMPTY_SEVEN, {}, "FORBID ."},
      {"each reason, X is Black", EACH_REASON, {.black = Colour::X}, "FORBID 3,11,33 5,1,6 5,6,44 11,13,44."},
      {"X is White: nothing is forbidden", EACH_REASON, {.black = Colour::O}, "FORBID ."},
      {"two double threes", TWO_DOUBLE_THREES, {.black = Colour::X}, "FORBID 4,10,33 9,3,33."},
  };
  for (const DrawnCase& c : cases) {
    const auto pos = boardFromText(c.drawing, c.setup);
    EXPECT_EQ(forbidReasonText(*pos), c.expected) << c.name << "\n" << boardToText(*pos);
  }
  // The squares are those YXSHOWFORBID lists.
  EXPECT_EQ(forbidText(*boardFromText(EACH_REASON, {.black = Colour::X})), "FORBID 0311050105061113.");
}

// The result names the winning colour, not the owner, so five O stones give "BLACK" when O is
// Black. Six in a row counts for White but not for Black, and a Black overline does not hide a
// White five beside it. "DRAW" needs a board with no empty square left, and a block fills its
// square: the last case has 24 stones and one block on 25 squares. Stone counts vary between the
// cases so that a shortcut based on them cannot skip a real win.
TEST(GameResult, FiveOnTheBoardByStoneCountThenFullBoard) {
  const DrawnCase cases[] = {
      {"empty board", EMPTY_SEVEN, {}, "NONE"},
      {"Black (X) has five",
       R"(. . . . . . .
          X X X X X . .
          O O O O . . .
          . . . . . . .
          . . . . . . .
          . . . . . . .
          . . . . . . .)",
       {.black = Colour::X},
       "BLACK"},
      {"Black is the opponent and has five",
       R"(. . . . . . .
          O O O O O . .
          X X X X . . .
          . . . . . . .
          . . . . . . .
          . . . . . . .
          . . . . . . .)",
       {.black = Colour::O},
       "BLACK"},
      {"White (O) has five",
       R"(. . . . . . .
          O O O O O . .
          X X X X . . .
          X . . . . . .
          . . . . . . .
          . . . . . . .
          . . . . . . .)",
       {.black = Colour::X},
       "WHITE"},
      {"blocks are not stones",
       R"(. . . . . . #
          X X X X X . .
          O O O O . . .
          . . . . . . .
          . . . . . . .
          . . . . . . .
          . . . . . . .)",
       {.black = Colour::X},
       "BLACK"},
      {"Black's overline is no five, whatever the stone count",
       R"(. . . . . . . .
          X X X X X X . .
          O O O . O O . .
          . . . . . . . .
          . . . . . . . .
          . . . . . . . .
          . . . . . . . .
          . . . . . . . .)",
       {.black = Colour::X},
       "NONE"},
      {"Black's overline beside White's five",
       R"(. . . . . . . .
          X X X X X X . .
          O O O O O . . .
          . . . . . . . .
          . . . . . . . .
          . . . . . . . .
          . . . . . . . .
          . . . . . . . .)",
       {.black = Colour::X},
       "WHITE"},
      {"White's overline wins, whatever the stone count",
       R"(. . . . . . . .
          O O O O O O . .
          X X X . X X . .
          . . . . X . . .
          . . . . . . . .
          . . . . . . . .
          . . . . . . . .
          . . . . . . . .)",
       {.black = Colour::X},
       "WHITE"},
      {"four only",
       R"(. . . . . . .
          X X X X . . .
          O O O . . . .
          . . . . . . .
          . . . . . . .
          . . . . . . .
          . . . . . . .)",
       {.black = Colour::X},
       "NONE"},
      {"full board without five",
       R"(X X O O X
          O O X X O
          X X O O X
          O O X X O
          X X O O X)",
       {.black = Colour::X},
       "DRAW"},
      {"full board with blocks",
       R"(X X O O #
          O O X X O
          X X O O X
          O O X X O
          X X O O X)",
       {.black = Colour::X},
       "DRAW"},
  };
  for (const DrawnCase& c : cases) {
    const auto pos = boardFromText(c.drawing, c.setup);
    EXPECT_EQ(gameResult(*pos), c.expected) << c.name << "\n" << boardToText(*pos);
  }
}

// PLAY puts down stones of the engine, which is Black after START, so five of them on column x = 0
// need no replies from the opponent in between. PLAY itself sends nothing when it succeeds: the
// three replies are those of START and the two YXRESULT commands. Asking for the result must leave
// GUI mode at 0, unlike the commands in the next two tests.
TEST(GameResult, CommandRepliesAndLeavesGuiModeAlone) {
  GameSession game("START 9\nYXRESULT\nPLAY 0,0\nPLAY 0,1\nPLAY 0,2\nPLAY 0,3\nPLAY 0,4\nYXRESULT");
  EXPECT_EQ(game.replies, (Lines{"OK", "MESSAGE RESULT NONE", "MESSAGE RESULT BLACK"}));
  EXPECT_EQ(game.engine.guiMode, 0);
}

// The first stone listed belongs to 2, the opponent, which makes O Black. O's stones (5,3), (5,4)
// and (3,5), (4,5) then meet at (5,5) as a double three.
TEST(ForbidList, CommandOnABoardWhereTheOpponentIsBlack) {
  GameSession game(
      "START 11\nYXBOARD\n5,3,2\n10,10,1\n5,4,2\n0,0,1\n3,5,2\n0,10,1\n4,5,2\nDONE\nYXSHOWFORBID\nEVAL");
  // EVAL adds no entry here; GameSession drops lines that begin with "MESSAGE depth" or "MESSAGE
  // :-".
  EXPECT_EQ(game.replies, (Lines{"OK", "FORBID 0505."}));
  EXPECT_EQ(game.engine.guiMode, 1);
}

// The first request sees one stone and lists nothing, and TAKEBACK then still finds that stone.
// After YXBOARD the same question is asked twice, the second time in lower case and with an extra
// argument, and YXSHOWFORBID once more. Equal answers show that asking does not change the board.
TEST(ForbidList, ReasonCommandSetsGuiModeAndKeepsTheBoard) {
  GameSession game(
      "START 11\nPLAY 0,0\nYXSHOWFORBIDREASON\nTAKEBACK 0,0\nYXBOARD\n5,3,2\n10,10,1\n5,4,2\n0,0,1\n3,5,2\n0,10,1\n"
      "4,5,2\nDONE\nYXSHOWFORBIDREASON\nyxshowforbidreason 1\nYXSHOWFORBID");
  EXPECT_EQ(game.replies, (Lines{"OK", "FORBID .", "OK", "FORBID 5,5,33.", "FORBID 5,5,33.", "FORBID 0505."}));
  EXPECT_EQ(game.engine.guiMode, 1);
}

// Two sessions play the same board and only one of them evaluates it, twice, so anything EVAL
// failed to restore would show as a difference between the positions.
TEST(Eval, LeavesTheGameAsItWas) {
  const char* board = "START 9\nYXBOARD\n4,4,1\n3,4,2\n4,5,1\n3,5,2\n4,6,1\n3,6,2\nDONE\n";
  GameSession evaluated(std::string(board) + "EVAL\nEVAL");
  GameSession plain(board);
  EXPECT_EQ(evaluated.replies, Lines{"OK"});
  EXPECT_EQ(test::stateDifferences(evaluated.position(), plain.position()), "");
  // stateDifferences does not compare the ply, so it is checked separately.
  EXPECT_EQ(evaluated.position().ply(), plain.position().ply());
}

}  // namespace
}  // namespace tavlik
