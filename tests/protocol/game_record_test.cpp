// The game record: placing stones with the protocol's error lines, taking
// stones back (the last one, and earlier ones by replaying the game), new
// boards and the choice of Black.
#include "protocol/game_record.h"

#include <gtest/gtest.h>

#include "board/position_check.h"
#include "protocol/analysis_commands.h"
#include "protocol/game_session.h"
#include "support/search_environment.h"

namespace tavlik {
namespace {

using Lines = std::vector<std::string>;
using test::at;
using test::captureOutput;
using test::GameSession;

// An engine with no input and a fresh board of the given size.
struct Game {
  // Declared before the engine so that the directory is there when the engine is built and is
  // removed only after the engine is gone: members are destroyed in reverse order.
  test::WorkDirectory dir;
  Engine engine{test::testSearch(), "", -1};
  // The board is made without the OK line, so building the fixture sends no reply of its own.
  explicit Game(int size = 9) { newBoard(engine, size, size, SendOk::No); }
  Position& pos() { return *engine.position; }
};

// The error line names the owner of the stone that was tried, not of the one already there: three
// different lines come from the same occupied square (3,3). On this 9 x 9 board coordinates end at
// 8. The x of 99999999999 does not fit in 32 bits and must be refused and printed unshortened.
TEST(GameRecord, RefusedStonesNameTheirOwnerAndLeaveTheBoard) {
  Game game;
  ASSERT_TRUE(playOwn(game.engine, 3, 3));
  const struct {
    uint32_t colour;
    int64_t x, y;
    const char* reply;
  } cases[] = {
      {COLOUR_X, 3, 3, "ERROR my move [3,3]"},
      {COLOUR_O, 3, 3, "ERROR opponent's move [3,3]"},
      {COLOUR_BLOCK, 3, 3, "ERROR blocking move [3,3]"},
      {COLOUR_O, 9, 0, "ERROR opponent's move [9,0]"},
      {COLOUR_X, 0, 9, "ERROR my move [0,9]"},
      {COLOUR_BLOCK, -1, 2, "ERROR blocking move [-1,2]"},
      {COLOUR_X, 99999999999, 0, "ERROR my move [99999999999,0]"},
  };
  for (const auto& c : cases) {
    // Starts as true so that only a refusal returned by playStone can make the check below pass.
    bool placed = true;
    const Lines replies = captureOutput([&] { placed = playStone(game.engine, c.x, c.y, c.colour); });
    EXPECT_FALSE(placed) << c.reply;
    EXPECT_EQ(replies, Lines{c.reply});
  }
  EXPECT_EQ(game.pos().stoneCount(), 1u);
  EXPECT_EQ(game.pos().sideToMove(), Colour::O);  // still O's turn after X's stone
}

// A block passes the turn just as a stone does: O is to move after the third stone and X after the
// block.
TEST(GameRecord, EachPlacementGivesTheTurnToTheOtherOwner) {
  Game game;
  const struct {
    uint32_t colour;
    Colour sideAfter;
  } cases[] = {{COLOUR_X, Colour::O}, {COLOUR_O, Colour::X}, {COLOUR_X, Colour::O}, {COLOUR_BLOCK, Colour::X}};
  int x = 0;
  for (const auto& c : cases) {
    // x grows with each placement, so no square is used twice.
    ASSERT_TRUE(playStone(game.engine, x++, 4, c.colour));
    EXPECT_EQ(game.pos().sideToMove(), c.sideAfter) << x;
  }
  EXPECT_EQ(game.pos().blockCount(), 1u);
}

// The owner argument, not the stone's real owner, decides who moves next. The last case passes O
// for a stone that X played, and O is then to move.
TEST(GameRecord, TakeBackOfTheLastStoneKeepsTheTurnOnlyForTheEngine) {
  const struct {
    Colour owner;
    SendOk reply;
    Lines replies;
    Colour sideAfter;
  } cases[] = {
      {Colour::X, SendOk::Yes, {"OK"}, Colour::X},
      {Colour::X, SendOk::No, {}, Colour::X},
      {Colour::O, SendOk::No, {}, Colour::O},
  };
  for (const auto& c : cases) {
    Game game;
    playOpponent(game.engine, 4, 4);
    playOwn(game.engine, 5, 5);
    // After playOwn the turn is O's, which is what the last case expects anyway. Starting from X
    // makes that case show a real change.
    game.pos().setSideToMove(Colour::X);
    const Lines replies = captureOutput([&] { takeBack(game.engine, 5, 5, c.owner, c.reply); });
    EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(game.pos().sideToMove(), c.sideAfter);
    EXPECT_EQ(game.pos().stoneCount(), 1u);
    EXPECT_TRUE(game.pos().isEmpty(at(5, 5)));
    EXPECT_EQ(checkConsistency(game.pos()), "");
  }
}

// A square off the board is treated like an empty one and gets the same line, with its coordinates
// as given.
TEST(GameRecord, TakeBackOfAnEmptyOrOffBoardSquareIsRefused) {
  Game game;
  playOwn(game.engine, 4, 4);
  const Lines replies = captureOutput([&] {
    takeBack(game.engine, 4, 5, Colour::X, SendOk::Yes);
    takeBack(game.engine, 9, 1, Colour::X, SendOk::Yes);
    takeBack(game.engine, -1, 1, Colour::X, SendOk::Yes);
  });
  EXPECT_EQ(replies, (Lines{"ERROR takeback move [4,5] = 0", "ERROR takeback move [9,1] = 0",
                            "ERROR takeback move [-1,1] = 0"}));
  EXPECT_EQ(game.pos().stoneCount(), 1u);
}

// Black's stones around the centre (5,5) of an 11 x 11 board make it a double
// three, unless the White stone on (6,5) closes the horizontal three. Each
// line is "x,y,who" for BOARD; `drop` is the stone or block taken back, and
// the game must then equal the one set up without it.
struct EarlierStoneCase {
  const char* name;
  Lines lines;
  const char* drop;
  // The YXSHOWFORBID reply expected both after the takeback and from the game set up without the
  // dropped line.
  const char* forbidAfter;
};

// The threes are (5,3), (5,4) and (3,5), (4,5), which meet at (5,5). Removing White's (6,5) opens
// the horizontal one, so (5,5) becomes forbidden; removing Black's (5,4) leaves one three and
// nothing is forbidden. The remaining stones stand in corners, away from both lines. No case drops
// the first stone, because that would change who is Black in the game set up without it.
const EarlierStoneCase EARLIER_STONE_CASES[] = {
    {"White's closing stone, engine Black",
     {"5,3,1", "10,10,2", "5,4,1", "6,5,2", "3,5,1", "0,10,2", "4,5,1"},
     "6,5",
     "FORBID 0505."},
    {"White's closing stone, opponent Black",
     {"5,3,2", "10,10,1", "5,4,2", "6,5,1", "3,5,2", "0,10,1", "4,5,2"},
     "6,5",
     "FORBID 0505."},
    {"one of Black's threes",
     {"5,3,1", "10,10,2", "5,4,1", "0,0,2", "3,5,1", "0,10,2", "4,5,1"},
     "5,4",
     "FORBID ."},
    {"a block listed first",
     {"7,7,3", "5,3,1", "10,10,2", "5,4,1", "0,0,2", "3,5,1", "0,10,2", "4,5,1"},
     "7,7",
     "FORBID 0505."},
};

// `after` holds the commands that follow the board. The only reply before theirs is START's OK.
std::string boardScript(const Lines& lines, const std::string& after) {
  std::string script = "START 11\nYXBOARD\n";
  for (const std::string& line : lines) script += line + "\n";
  return script + "DONE\n" + after;
}

TEST(GameRecord, TakeBackOfAnEarlierStoneGivesTheGameWithoutIt) {
  for (const EarlierStoneCase& c : EARLIER_STONE_CASES) {
    SCOPED_TRACE(c.name);
    Lines without;
    // The comma added to the prefix makes the whole y match: without it "0,1" would also drop
    // "0,10,2".
    for (const std::string& line : c.lines)
      if (!line.starts_with(std::string(c.drop) + ",")) without.push_back(line);
    // Exactly one line must go. If none matched, both games would hold the same stones and the
    // comparison would prove nothing.
    ASSERT_EQ(without.size() + 1, c.lines.size());

    GameSession taken(boardScript(c.lines, std::string("TAKEBACK ") + c.drop + "\nYXSHOWFORBID"));
    GameSession fresh(boardScript(without, "YXSHOWFORBID"));
    EXPECT_EQ(taken.replies, (Lines{"OK", "OK", c.forbidAfter}));
    EXPECT_EQ(fresh.replies, (Lines{"OK", c.forbidAfter}));
    // The comparison covers the move list, opening count and threat lists too, so the replay must
    // leave no trace of the removed stone.
    EXPECT_EQ(test::stateDifferences(taken.position(), fresh.position()), "");
    EXPECT_EQ(checkConsistency(*taken.engine.position), "");
  }
}

// Set up afresh, the remaining lines would begin with X's stone and make X Black. Taking back must
// keep the choice made when the board was read, so O stays Black.
TEST(GameRecord, TakeBackOfBlacksFirstStoneKeepsBlack) {
  GameSession game(boardScript({"4,4,2", "5,5,1", "6,6,2"}, "TAKEBACK 4,4"));
  EXPECT_EQ(game.replies, (Lines{"OK", "OK"}));
  EXPECT_EQ(game.position().black(), Colour::O);
  EXPECT_EQ(game.position().sideToMove(), Colour::X);
  EXPECT_EQ(game.position().openingCount(), 2u);
  EXPECT_EQ(game.position().stoneCount(), 2u);
}

TEST(GameRecord, ChangingBlackRereadsTheStonesUnderTheNewRules) {
  // X's stones make (5,5) a double three: forbidden only while X is Black.
  Game game(11);
  // Stones of one owner may be placed in a row, since playOwn does not require the engine to be on
  // move.
  for (const auto& [x, y] : {std::pair{5, 3}, {5, 4}, {3, 5}, {4, 5}}) playOwn(game.engine, x, y);
  for (const auto& [x, y] : {std::pair{10, 10}, {0, 10}, {10, 0}}) playOpponent(game.engine, x, y);
  // The last opponent stone left X to move. Setting O shows that selectBlack keeps the side to
  // move instead of resetting it.
  game.pos().setSideToMove(Colour::O);
  EXPECT_EQ(forbidText(game.pos()), "FORBID 0505.");
  EXPECT_EQ(game.pos().squareClass(at(5, 5), Colour::X), CLASS_FORBIDDEN);

  selectBlack(game.engine, Colour::O);
  EXPECT_EQ(game.pos().black(), Colour::O);
  EXPECT_EQ(forbidText(game.pos()), "FORBID .");
  EXPECT_EQ(game.pos().squareClass(at(5, 5), Colour::X), CLASS_DOUBLE_THREE);
  EXPECT_EQ(game.pos().sideToMove(), Colour::O);
  EXPECT_EQ(game.pos().stoneCount(), 7u);
  EXPECT_EQ(checkConsistency(game.pos()), "");

  // Switching back must restore the forbidden point, so the first change may not lose anything the
  // rules for Black need.
  selectBlack(game.engine, Colour::X);
  EXPECT_EQ(forbidText(game.pos()), "FORBID 0505.");
  EXPECT_EQ(checkConsistency(game.pos()), "");
}

// The old game differs from a new one in Black's owner, in its stone and in GUI mode, so each
// reset, and the one thing kept, can be seen. The new size has unequal sides to catch width and
// height being swapped.
TEST(GameRecord, NewBoardIsEmptyWithTheEngineBlackAndKeepsGuiMode) {
  Game game;
  selectBlack(game.engine, Colour::O);
  playOpponent(game.engine, 2, 2);
  game.engine.setGuiMode(true);
  const Lines replies = captureOutput([&] { newBoard(game.engine, 9, 12, SendOk::Yes); });
  EXPECT_EQ(replies, Lines{"OK"});
  EXPECT_EQ(game.pos().width(), 9);
  EXPECT_EQ(game.pos().height(), 12);
  EXPECT_EQ(game.engine.boardWidth, 9);
  EXPECT_EQ(game.engine.boardHeight, 12);
  EXPECT_EQ(game.pos().stoneCount(), 0u);
  EXPECT_EQ(game.pos().black(), Colour::X);
  EXPECT_TRUE(game.engine.guiMode);
}

}  // namespace
}  // namespace tavlik
