// The game commands through the command loop: board sizes, BOARD and YXBOARD
// reading, excluded squares, the stone commands and their replies, and the GUI
// mode reaching the game Position.
#include "protocol/game_commands.h"

#include <gtest/gtest.h>

#include "protocol/game_session.h"

namespace tavlik {
namespace {

using Lines = std::vector<std::string>;
using test::at;
using test::BoardSetup;
using test::GameSession;

const std::string SEARCHED = "SEARCHED";  // a search answered with a move (game_session.h)

// Both sides must lie between 5 and 20, and a refused size leaves the board as it was, 20 x 20 at
// the start. The order of two numbers depends on the command: in GUI mode "START 15,20" means
// height 15 and width 20, while "RECTSTART 10,15" means width 10 and height 15. WSTART with one
// number is accepted without a reply, but with two numbers it answers OK.
TEST(GameCommands, BoardSizes) {
  const struct {
    const char* script;
    Lines replies;
    int width, height;
  } cases[] = {
      {"START 4", {"ERROR size of the board"}, 20, 20},
      {"START 21", {"ERROR size of the board"}, 20, 20},
      {"START 5", {"OK"}, 5, 5},
      {"START 20", {"OK"}, 20, 20},
      {"START", {"ERROR size of the board"}, 20, 20},
      {"START 15,20", {"ERROR size of the board"}, 20, 20},
      {"START 15 20", {"OK"}, 15, 15},  // outside GUI mode only commas separate
      {"INFO GUI_MODE 1\nSTART 15,20", {"OK"}, 20, 15},
      {"YXSWAP2STEP2\nSTART 15 20", {"OK"}, 20, 15},
      {"YXSWAP2STEP2\nSTART 15,21", {"ERROR size of the board"}, 20, 20},
      {"YXSWAP2STEP2\nSTART 15,20,9", {"ERROR size of the board"}, 20, 20},
      {"WSTART 15", {}, 15, 15},
      {"WSTART 4", {"ERROR size of the board"}, 20, 20},
      {"WSTART 15,20", {"ERROR size of the board"}, 20, 20},
      {"YXSWAP2STEP2\nWSTART 15,20", {"OK"}, 20, 15},
      {"RECTSTART 10,15", {"OK"}, 10, 15},
      {"RECTSTART 10", {"ERROR size of the board"}, 20, 20},
      {"RECTSTART 10 15", {"ERROR size of the board"}, 20, 20},
      {"RECTSTART 10,15,5", {"ERROR size of the board"}, 20, 20},
      {"RECTSTART 10,4", {"ERROR size of the board"}, 20, 20},
      {"START 9\nPLAY 1,1\nSTART 21\nRECTSTART 3,3", {"OK", "ERROR size of the board", "ERROR size of the board"},
       9, 9},
  };
  for (const auto& c : cases) {
    GameSession game(c.script);
    EXPECT_EQ(game.replies, c.replies) << c.script;
    EXPECT_EQ(game.position().width(), c.width) << c.script;
    EXPECT_EQ(game.position().height(), c.height) << c.script;
    // The engine keeps the size beside the one in its Position, and the two must agree after
    // accepted and refused commands alike.
    EXPECT_EQ(game.engine.boardWidth, c.width) << c.script;
    EXPECT_EQ(game.engine.boardHeight, c.height) << c.script;
  }
  // A refused START must not clear the game either: the stone from PLAY is still there.
  GameSession refused("START 9\nPLAY 1,1\nSTART 21");
  EXPECT_EQ(refused.position().stoneCount(), 1u);
}

// The stone of player 2 comes first and makes O Black, so finding X as Black afterwards shows that
// RESTART resets the colours as well as the stones. The second OK is RESTART's; YXBOARD has no
// reply of its own.
TEST(GameCommands, RestartEmptiesTheBoardAndKeepsItsSize) {
  GameSession game("RECTSTART 8,6\nYXBOARD\n1,1,2\nDONE\nRESTART");
  EXPECT_EQ(game.replies, (Lines{"OK", "OK"}));
  EXPECT_EQ(game.position().width(), 8);
  EXPECT_EQ(game.position().height(), 6);
  EXPECT_EQ(game.position().stoneCount(), 0u);
  EXPECT_EQ(game.position().black(), Colour::X);
}

// YXBOARD on a 7 x 7 board: the lines after it, the replies, and the board
// it leaves (Black and the side to move included).
struct BoardCase {
  const char* name;
  // The lines sent after YXBOARD, including whatever ends the board: DONE, a line with who 5, or a
  // malformed line.
  const char* lines;
  // The replies after START's OK, which the test adds itself.
  Lines replies;
  const char* drawing;
  BoardSetup setup;
};

// In "x,y,who" 1 is the engine (X), 2 the opponent (O) and 3 a block. The first line with 1 or 2
// decides Black, even if its stone is refused: "7,0,1" is off a board whose x ends at 6, yet X
// becomes Black. DONE gives the turn to the engine whoever placed the last stone, as "own stone
// first" shows, where X placed it. A malformed line does not: after X's stone on (4,4) the turn
// stays with O. A refused stone or block is reported and skipped, and what was read before the end
// stays.
const BoardCase BOARD_CASES[] = {
    {"the opponent's stone first: the opponent is Black, the engine moves",
     "3,3,2\n4,4,1\nDONE",
     {},
     R"(. . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . . . . X . .
        . . . . . . .
        . . . . . . .)",
     {.black = Colour::O, .toMove = Colour::X}},
    {"no stones: the engine is Black",
     "DONE",
     {},
     R"(. . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     {.black = Colour::X, .toMove = Colour::X}},
    {"blocks do not choose Black",
     "0,0,3\n6,6,3\n3,3,2\nDONE",
     {},
     R"(# . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . #)",
     {.black = Colour::O, .toMove = Colour::X}},
    {"own stone first",
     "3,3,1\n4,4,2\n2,2,1\ndone",
     {},
     R"(. . . . . . .
        . . . . . . .
        . . X . . . .
        . . . X . . .
        . . . . O . .
        . . . . . . .
        . . . . . . .)",
     {.black = Colour::X, .toMove = Colour::X}},
    {"bad stones and blocks are reported and reading goes on",
     "3,3,1\n3,3,2\n7,0,1\n3,3,3\n-1,2,3\n4,4,2\nDONE",
     {"ERROR opponent's move [3,3]", "ERROR my move [7,0]", "ERROR blocking move [3,3]",
      "ERROR blocking move [-1,2]"},
     R"(. . . . . . .
        . . . . . . .
        . . . . . . .
        . . . X . . .
        . . . . O . .
        . . . . . . .
        . . . . . . .)",
     {.black = Colour::X, .toMove = Colour::X}},
    {"a refused first stone still chooses Black",
     "7,0,1\n3,3,2\nDONE",
     {"ERROR my move [7,0]"},
     R"(. . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     {.black = Colour::X, .toMove = Colour::X}},
    {"who 5 ends the board silently; the lines after it are commands",
     "3,3,2\n4,4,1\n5,5,2\n1,1,5\n6,6,1\nDONE",
     {"UNKNOWN 6,6,1", "UNKNOWN DONE"},
     R"(. . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . . . . X . .
        . . . . . O .
        . . . . . . .)",
     {.black = Colour::O, .toMove = Colour::X}},
    {"a line that is not three numbers ends the board",
     "3,3,2\n4,4,1\n5,5\n6,6,2\nDONE",
     {"ERROR x,y,who or DONE expected after BOARD", "UNKNOWN 6,6,2", "UNKNOWN DONE"},
     R"(. . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . . . . X . .
        . . . . . . .
        . . . . . . .)",
     {.black = Colour::O, .toMove = Colour::O}},
};

TEST(GameCommands, BoardReading) {
  for (const BoardCase& c : BOARD_CASES) {
    SCOPED_TRACE(c.name);
    // The stone on (1,1) is absent from the drawings, so each case also checks that YXBOARD begins
    // with an empty board.
    GameSession game(std::string("START 7\nPLAY 1,1\nYXBOARD\n") + c.lines);
    Lines expected{"OK"};
    expected.insert(expected.end(), c.replies.begin(), c.replies.end());
    EXPECT_EQ(game.replies, expected);
    const std::string board = game.board();
    const uint64_t stones = game.position().stoneCount();
    EXPECT_EQ(board, test::drawn(c.drawing, c.setup));
    // Only boards that end in a plain DONE with no replies are checked here: their stones all
    // count as opening stones.
    if (std::string_view(c.lines).ends_with("DONE") && c.replies.empty())
      EXPECT_EQ(game.position().openingCount(), stones);
  }
}

// Both commands read the same lines, but only BOARD starts a search at the end, so it alone adds
// an answer.
TEST(GameCommands, BoardSearchesAndBothWidenTheCandidateArea) {
  // One stone in a corner: the centre (4,4) is far from its stamp, and only
  // the rectangle spanned with the centre brings it in.
  for (const char* command : {"BOARD", "YXBOARD"}) {
    const bool search = std::string_view(command) == "BOARD";
    GameSession game(std::string("START 9\n") + command + "\n0,0,1\nDONE");
    Lines expected{"OK"};
    if (search) expected.push_back(SEARCHED);
    EXPECT_EQ(game.replies, expected) << command;
    EXPECT_TRUE(game.position().inCandidateArea(at(4, 4))) << command;
    EXPECT_TRUE(game.position().inCandidateArea(at(2, 3))) << command;
  }
  // Who 5 ends the board just as DONE does, search included. Its coordinates are not played: with
  // (7,7) there would be three stones instead of two.
  GameSession early("START 9\nBOARD\n4,4,2\n7,7,5");
  EXPECT_EQ(early.replies, (Lines{"OK", SEARCHED}));
  EXPECT_EQ(early.position().stoneCount(), 2u);  // with the engine's answer
}

// The input stops before DONE, so BOARD must not search, although the stones read so far remain on
// the board and Black has been chosen from the first of them.
TEST(GameCommands, EndOfInputInsideABodyEndsTheProgramWithoutSearch) {
  GameSession board("START 9\nWRAPPER\nBOARD\n4,4,2\n5,5,1");
  EXPECT_EQ(board.replies, (Lines{"OK", "MESSAGE END"}));
  EXPECT_EQ(board.position().stoneCount(), 2u);
  EXPECT_EQ(board.position().black(), Colour::O);

  // An excluded square takes effect as its line is read, not at DONE, so (1,2) is in the list even
  // though the body never ends.
  GameSession block("WRAPPER\nYXBLOCK\n1,2");
  EXPECT_EQ(block.replies, Lines{"MESSAGE END"});
  EXPECT_EQ(block.engine.excludedSquares, std::vector<Move>{makeSquare(1, 2)});
}

// A square listed twice is gone after one undo. Coordinates out of range are refused one by one
// and reading goes on, while a line that is not two numbers ends the body, so the lines after it
// are read as commands. The list outlives START, YXBOARD and RESTART; YXBLOCKRESET empties it. The
// y of 4294967298 is 2^32 + 2: cut to 32 bits it would become 2 and pass, so the range has to be
// tested on the full value.
TEST(GameCommands, ExcludedSquares) {
  const struct {
    const char* script;
    Lines replies;
    std::vector<Move> squares;
  } cases[] = {
      {"YXBLOCK\n1,2\n1,2\n3,4\nDONE\nYXBLOCKUNDO\n1,2\nDONE", {}, {makeSquare(3, 4)}},
      {"YXBLOCK\n1,2\n7\n3,4\nDONE",
       {"ERROR x,y or DONE expected after YXBLOCK", "UNKNOWN 3,4", "UNKNOWN DONE"},
       {makeSquare(1, 2)}},
      {"YXBLOCK\n1,2\n3,4\nDONE\nYXBLOCKUNDO\n3,4\n1\nDONE",
       {"ERROR x,y or DONE expected after YXBLOCK", "UNKNOWN DONE"},
       {makeSquare(1, 2)}},
      {"YXBLOCK\n1,2\nDONE\nYXBLOCKRESET", {}, {}},
      {"YXBLOCK\n1,2\nDONE\nSTART 9\nYXBOARD\nDONE\nRESTART", {"OK", "OK"}, {makeSquare(1, 2)}},
      // Off this board but inside the square field: kept (it never matches
      // a move). Beyond the field a square would alias another: refused.
      {"YXBLOCK\n19,2\n25,2\n-1,0\n0,4294967298\nDONE",
       {"ERROR bad coordinates", "ERROR bad coordinates", "ERROR bad coordinates"},
       {makeSquare(19, 2)}},
  };
  for (const auto& c : cases) {
    GameSession game(c.script);
    EXPECT_EQ(game.replies, c.replies) << c.script;
    EXPECT_EQ(game.engine.excludedSquares, c.squares) << c.script;
    // Each of these scripts uses YXBLOCK, which leaves GUI mode on even when its lines are
    // refused.
    EXPECT_EQ(game.engine.guiMode, 1) << c.script;
  }
}

// PLAY and TURN answer "bad coordinates" for a square off the board, where the same stone inside
// YXBOARD would be named with its owner. The owner's error is kept for an occupied square. The
// counts include the engine's answer: in the fourth script the refused TURN leaves one stone and
// the search adds the second. TAKEBACK takes exactly two numbers, and a second TAKEBACK of the
// same square finds it empty.
TEST(GameCommands, StoneCommandReplies) {
  const struct {
    const char* script;
    Lines replies;
    uint64_t stones;
  } cases[] = {
      // A search answers and plays its move (commands sent before its answer
      // would be refused, so each script ends with its one search).
      // A refused TURN searches only when the engine is to move: after PLAY
      // the opponent is, so the engine must not play the opponent's stone.
      {"START 9\nPLAY 4,4\nTURN 4,4", {"OK", "ERROR opponent's move [4,4]"}, 1},
      {"START 9\nPLAY 4,4\nTURN 9,1", {"OK", "ERROR bad coordinates"}, 1},
      {"START 9\nTURN 9,1", {"OK", "ERROR bad coordinates", SEARCHED}, 1},
      {"START 9\nYXBOARD\n4,4,2\nDONE\nTURN 4,4", {"OK", "ERROR opponent's move [4,4]", SEARCHED}, 2},
      {"START 9\nPLAY 4,4\nPLAY 4,4\nPLAY 4,-1", {"OK", "ERROR my move [4,4]", "ERROR bad coordinates"}, 1},
      {"START 9\nPLAY 4,4\nTAKEBACK 4,4\nTAKEBACK 4,4\nTAKEBACK 4,4,4",
       {"OK", "OK", "ERROR takeback move [4,4] = 0", "ERROR bad coordinates"},
       0},
      {"START 9\nBEGIN", {"OK", SEARCHED}, 1},
  };
  for (const auto& c : cases) {
    GameSession game(c.script);
    EXPECT_EQ(game.replies, c.replies) << c.script;
    EXPECT_EQ(game.position().stoneCount(), c.stones) << c.script;
  }
}

// The opponent's stone is listed first, so O is Black until BEGIN. BEGIN changes the colours
// without clearing the board: the two stones stay and the engine's answer is the third.
TEST(GameCommands, BeginMakesTheEngineBlack) {
  GameSession game("START 9\nYXBOARD\n4,4,2\n5,5,1\nDONE\nBEGIN");
  EXPECT_EQ(game.replies, (Lines{"OK", SEARCHED}));
  EXPECT_EQ(game.position().black(), Colour::X);
  EXPECT_EQ(game.position().stoneCount(), 3u);  // with the engine's answer
}

// GUI mode belongs to the engine, not to the board, so commands that set up a new board or change
// Black must carry it over. Only "INFO GUI_MODE 0" turns it off here.
TEST(GameCommands, GuiModeSurvivesNewBoards) {
  const struct {
    const char* script;
    bool guiMode;
  } cases[] = {
      {"ABOUT", false},
      {"YXSWAP2STEP2", true},
      {"YXSWAP2STEP2\nSTART 9", true},
      {"YXSWAP2STEP2\nYXBOARD\nDONE", true},
      {"YXSWAP2STEP2\nYXBOARD\n1,1,2\nDONE\nBEGIN", true},
      {"YXSWAP2STEP2\nINFO GUI_MODE 0", false},
      {"INFO GUI_MODE 1\nRECTSTART 9,10", true},
      {"INFO GUI_MODE 1\nRESTART", true},
  };
  for (const auto& c : cases) {
    GameSession game(c.script);
    EXPECT_EQ(game.engine.guiMode != 0, c.guiMode) << c.script;
  }
}

}  // namespace
}  // namespace tavlik
