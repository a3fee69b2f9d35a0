// The game commands through the engine binary: boards where the opponent is
// Black, blocks, a BOARD ended early, two-number START, TAKEBACK of an earlier
// stone, the forbidden-point list and the result, and the input ending inside
// a command's body.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::EngineProcess;
using Lines = std::vector<std::string>;

const std::string SEARCHED = "SEARCHED";

bool isMoveLine(const std::string& line) {
  return !line.empty() && line.find_first_not_of("0123456789,") == std::string::npos;
}

// Sends every line and then closes the input (END when `end` is set);
// returns all replies up to the end of output. Searches run to depth 1; each
// answer is read as it comes, recorded as "SEARCHED" and taken back at once
// (TAKEBACK), so the board holds only the stones the test places. Analysis
// lines are dropped.
Lines session(const Lines& lines, bool end = true) {
  // A small table: the first search allocates it, and the default one takes
  // long to clear under an emulator.
  EngineProcess engine(test::withSmallHash());
  Lines replies;
  auto keep = [&](const std::string& line) {
    if (!line.starts_with("MESSAGE depth") && !line.starts_with("MESSAGE :-")) replies.push_back(line);
  };
  EXPECT_TRUE(engine.writeLine("INFO MAX_DEPTH 1"));
  // Wait until the engine is up, so that the time allowed for an answer below
  // goes to the search alone (start-up is slow under an emulator).
  EXPECT_TRUE(engine.writeLine("ABOUT"));
  const std::optional<std::string> about = engine.readLine();
  EXPECT_TRUE(about && about->starts_with("name=")) << about.value_or("no reply");
  bool inBoard = false;
  for (const std::string& line : lines) {
    EXPECT_TRUE(engine.writeLine(line));
    bool searches = line.starts_with("TURN") || line == "BEGIN";
    if (line == "BOARD") {
      inBoard = true;
    } else if (inBoard) {
      const size_t commas = std::count(line.begin(), line.end(), ',');
      const char who = line.empty() ? 0 : line.back();
      if (commas != 2 || !isMoveLine(line) || who < '1' || who > '3') {
        inBoard = false;
        searches = true;
      }
    }
    if (!searches) continue;
    // A depth-1 search answers at once; a board with a five gets no answer.
    while (std::optional<std::string> reply = engine.readLine(std::chrono::milliseconds(3000))) {
      if (!isMoveLine(*reply)) {
        keep(*reply);
        continue;
      }
      replies.push_back(SEARCHED);
      EXPECT_TRUE(engine.writeLine("TAKEBACK " + *reply));
      EXPECT_TRUE(engine.expectLine("OK"));
      break;
    }
  }
  if (end) engine.writeLine("END");
  engine.closeInput();
  while (std::optional<std::string> line = engine.readLine()) keep(*line);
  EXPECT_EQ(engine.waitExit(), 0);
  return replies;
}

Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(GameEndToEnd, OpponentListedFirstIsBlackForForbidAndResult) {
  // The opponent's stones make (5,5) a double three; later its vertical four
  // turns (5,5) into a five, which beats the restriction.
  const Lines replies = session({"START 11", "BOARD", "5,3,2", "10,10,1", "5,4,2", "0,0,1", "3,5,2", "0,10,1",
                                 "4,5,2", "DONE", "YXSHOWFORBID", "YXRESULT", "PLAY 9,9", "TURN 5,2", "PLAY 9,8",
                                 "TURN 5,1", "PLAY 9,7", "YXSHOWFORBID", "TURN 5,5", "YXRESULT"});
  // The last TURN completes the opponent's five: the game is over.
  EXPECT_EQ(replies, (Lines{"OK", SEARCHED, "FORBID 0505.", "MESSAGE RESULT NONE", SEARCHED, SEARCHED,
                            "FORBID .", "ERROR game is over", "MESSAGE RESULT BLACK"}));
}

TEST(GameEndToEnd, BlocksOnTheBoard) {
  const Lines replies = session({"START 9", "YXBOARD", "4,4,3", "4,4,1", "3,3,1", "3,3,3", "DONE", "TAKEBACK 4,4",
                                 "PLAY 4,4", "PLAY 4,4", "YXRESULT"});
  EXPECT_EQ(replies, (Lines{"OK", "ERROR my move [4,4]", "ERROR blocking move [3,3]", "OK", "ERROR my move [4,4]",
                            "MESSAGE RESULT NONE"}));

  // A board filled with blocks alone is a draw.
  Lines fill{"START 5", "YXBOARD"};
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) fill.push_back(std::to_string(x) + "," + std::to_string(y) + ",3");
  fill.insert(fill.end(), {"DONE", "YXRESULT"});
  EXPECT_EQ(session(fill), (Lines{"OK", "MESSAGE RESULT DRAW"}));
}

TEST(GameEndToEnd, BoardLineWithAnUnknownOwnerEndsTheBoard) {
  const Lines replies = session({"START 15", "BOARD", "7,7,2", "7,7,5", "DONE", "PLAY 7,7", "YXRESULT"});
  EXPECT_EQ(replies, (Lines{"OK", SEARCHED, "UNKNOWN DONE", "ERROR my move [7,7]", "MESSAGE RESULT NONE"}));
}

TEST(GameEndToEnd, TwoNumberStartNeedsGuiModeAndIsHeightThenWidth) {
  const Lines replies =
      session({"START 15,20", "YXSHOWFORBID", "START 15,20", "TURN 19,14", "TURN 14,19", "RECTSTART 10,15",
               "TURN 9,14", "TURN 10,14"});
  // After each answer the opponent is to move: a refused point searches nothing.
  EXPECT_EQ(replies, joined({{"ERROR size of the board", "FORBID .", "OK", SEARCHED},
                             {"ERROR bad coordinates", "OK", SEARCHED},
                             {"ERROR bad coordinates"}}));
}

TEST(GameEndToEnd, TurnWithABadPointSearchesOnlyWhenTheEngineIsToMove) {
  // After the engine's answer the opponent is to move: the error alone.
  Lines replies = session({"START 9", "TURN 4,4", "TURN 4,4", "TURN 9,1", "TURN 1", "YXRESULT"});
  EXPECT_EQ(replies, (Lines{"OK", SEARCHED, "ERROR opponent's move [4,4]", "ERROR bad coordinates",
                            "ERROR bad coordinates", "MESSAGE RESULT NONE"}));
  // On a fresh board the engine is to move: the error, then its move.
  replies = session({"START 9", "TURN 9,1", "YXRESULT"});
  EXPECT_EQ(replies, (Lines{"OK", "ERROR bad coordinates", SEARCHED, "MESSAGE RESULT NONE"}));
}

TEST(GameEndToEnd, TakeBackOfAnEarlierStoneThenOfTheLast) {
  // White's stone on (6,5) keeps Black's double three at (5,5) from being
  // forbidden; taking it back out of turn reopens the three.
  const Lines replies = session({"START 11", "YXBOARD", "5,3,1", "10,10,2", "5,4,1", "6,5,2", "3,5,1", "0,10,2",
                                 "4,5,1", "DONE", "YXSHOWFORBID", "TAKEBACK 6,5", "YXSHOWFORBID", "TAKEBACK 4,5",
                                 "YXSHOWFORBID", "TAKEBACK 6,5"});
  EXPECT_EQ(replies,
            (Lines{"OK", "FORBID .", "OK", "FORBID 0505.", "OK", "FORBID .", "ERROR takeback move [6,5] = 0"}));
}

TEST(GameEndToEnd, EndOfInputInsideABodyEndsTheProgram) {
  const struct {
    const char* command;
    const char* line;
  } cases[] = {{"BOARD", "4,4,1"}, {"YXBOARD", "4,4,1"}, {"YXBLOCK", "4,4"}, {"YXBLOCKUNDO", "4,4"}};
  for (const auto& c : cases) {
    const Lines replies = session({"WRAPPER", "START 9", c.command, c.line}, false);
    EXPECT_EQ(replies, (Lines{"OK", "MESSAGE END"})) << c.command;
  }
}

}  // namespace
}  // namespace tavlik
