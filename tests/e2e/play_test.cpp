// The engine playing through its binary: answers to move requests, the
// search-mode guard, stopping, END during a search, positions without a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>

#include "e2e/search_answer.h"
#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::EngineProcess;
using namespace std::chrono_literals;

bool isMoveLine(const std::string& line) { return std::regex_match(line, std::regex("[0-9]+,[0-9]+")); }

// The next line that is not an analysis MESSAGE, or nothing on timeout.
std::optional<std::string> nextAnswer(EngineProcess& engine, EngineProcess::Millis timeout = EngineProcess::TIMEOUT) {
  while (std::optional<std::string> line = engine.readLine(timeout))
    if (!line->starts_with("MESSAGE depth") && !line->starts_with("MESSAGE :-")) return line;
  return std::nullopt;
}

TEST(Play, BeginOnAnEmptyBoardTakesTheCentre) {
  EngineProcess engine(test::withSmallHash());
  engine.writeLine("START 15");
  EXPECT_TRUE(engine.expectLine("OK"));
  engine.writeLine("INFO TIMEOUT_TURN 300");
  engine.writeLine("BEGIN");
  EXPECT_EQ(nextAnswer(engine), "7,7");
  engine.writeLine("TURN 8,8");
  const std::optional<std::string> reply = nextAnswer(engine);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(isMoveLine(*reply)) << *reply;
  EXPECT_NE(*reply, "8,8");
  EXPECT_NE(*reply, "7,7");
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
  EXPECT_NE(engine.logText().find("bestmove : "), std::string::npos);
}

TEST(Play, CommandsDuringAnAnalysisAreRefusedUntilStopped) {
  EngineProcess engine(test::withSmallHash());
  engine.writeLine("START 15");
  EXPECT_TRUE(engine.expectLine("OK"));
  engine.writeLine("INFO MAX_DEPTH 60");  // no time settings: an analysis that only a stop ends
  engine.writeLine("BOARD");
  engine.writeLine("7,7,2");
  engine.writeLine("DONE");
  engine.writeLine("TURN 7,8");
  EXPECT_TRUE(engine.expectLine("MESSAGE : BAD COMMAND TURN 7,8 IN SEARCH MODE"));
  engine.writeLine("YXRESULT");
  EXPECT_TRUE(engine.expectLine("MESSAGE RESULT NONE"));
  EXPECT_TRUE(engine.silentFor(300ms));
  engine.writeLine("YXSTOP");
  const std::optional<std::string> reply = nextAnswer(engine);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(isMoveLine(*reply)) << *reply;
  // The answer is on the board and the next command is accepted at once.
  engine.writeLine("YXSHOWFORBID");
  EXPECT_TRUE(engine.expectLine("FORBID ."));
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Play, EndDuringASearchLetsItAnswerFirst) {
  EngineProcess engine(test::withSmallHash());
  engine.writeLine("START 15");
  EXPECT_TRUE(engine.expectLine("OK"));
  engine.writeLine("INFO TIMEOUT_TURN 400");
  engine.writeLine("BEGIN");
  engine.writeLine("END");
  EXPECT_EQ(nextAnswer(engine), "7,7");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Play, EndOfInputDuringASearchLetsItAnswerFirst) {
  EngineProcess engine(test::withSmallHash());
  engine.writeLine("START 15");
  EXPECT_TRUE(engine.expectLine("OK"));
  engine.writeLine("INFO TIMEOUT_TURN 400");
  engine.writeLine("BEGIN");
  engine.closeInput();
  EXPECT_EQ(nextAnswer(engine), "7,7");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Play, TheOnlyMoveIsSearchedOnForItsScore) {
  // The opponent (Black) threatens five at (7,7): blocking it is the only
  // move. Its score is what the front end shows, so it is searched beyond
  // the first iteration: briefly in a timed game (the answer comes long
  // before the 20 s turn), and like any position in analysis (to the depth).
  struct Case {
    const char* setting;
    const char* request;  // sent after the board; empty: the board asks
  };
  for (const Case& c : {Case{"INFO TIMEOUT_TURN 20000", ""}, Case{"INFO MAX_DEPTH 6", "YXNBEST 1"}}) {
    SCOPED_TRACE(c.setting);
    EngineProcess engine(test::withSmallHash());
    engine.writeLine("START 15");
    EXPECT_TRUE(engine.expectLine("OK"));
    engine.writeLine(c.setting);
    engine.writeLine(*c.request ? "YXBOARD" : "BOARD");
    for (const char* line : {"3,7,2", "0,0,1", "4,7,2", "14,0,1", "5,7,2", "0,14,1", "6,7,2", "2,7,1", "DONE"})
      engine.writeLine(line);
    if (*c.request) engine.writeLine(c.request);
    const test::SearchAnswer answer = test::awaitAnswer(engine);
    EXPECT_EQ(answer.move, "7,7");
    ASSERT_FALSE(answer.infoLines().empty());
    EXPECT_GT(test::infoDepth(answer.infoLines().back()), 1) << answer.infoLines().back();
    if (*c.request) EXPECT_EQ(test::infoDepth(answer.infoLines().back()), 6);
    engine.writeLine("END");
    EXPECT_EQ(engine.waitExit(), 0);
  }
}

TEST(Play, AFiveOnTheBoardIsAnsweredGameOver) {
  EngineProcess engine(test::withSmallHash());
  engine.writeLine("START 15");
  EXPECT_TRUE(engine.expectLine("OK"));
  engine.writeLine("INFO TIMEOUT_TURN 300");
  engine.writeLine("BOARD");
  for (const char* line : {"3,7,2", "0,0,1", "4,7,2", "14,0,1", "5,7,2", "0,14,1", "6,7,2", "2,7,1", "7,7,2", "DONE"})
    engine.writeLine(line);
  EXPECT_TRUE(engine.expectLine("ERROR game is over"));
  EXPECT_TRUE(engine.silentFor(500ms));
  engine.writeLine("YXRESULT");
  EXPECT_TRUE(engine.expectLine("MESSAGE RESULT BLACK"));
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Play, ABlockedCentreOnAnEmptyBoardStillGetsAMove) {
  EngineProcess engine(test::withSmallHash());
  engine.writeLine("START 15");
  EXPECT_TRUE(engine.expectLine("OK"));
  engine.writeLine("INFO TIMEOUT_TURN 300");
  engine.writeLine("YXBLOCK");
  engine.writeLine("7,7");
  engine.writeLine("DONE");
  engine.writeLine("BEGIN");
  const std::optional<std::string> reply = nextAnswer(engine);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(isMoveLine(*reply)) << *reply;
  EXPECT_NE(*reply, "7,7");
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}


TEST(Play, TimedOpeningsAreAnsweredFromTheBook) {
  // The first standard opening (Black 7,7 and 7,5, White 7,6), White to
  // move. With a clock the book answers at once; switched off, or without
  // a clock (analysis), the position is searched. The game goes on from a
  // book move as from any other.
  struct Case {
    std::vector<const char*> settings;
    bool book;
  };
  const Case cases[] = {
      {{"INFO TIMEOUT_TURN 500"}, true},
      {{"INFO TIMEOUT_MATCH 60000"}, true},
      {{"INFO TIMEOUT_TURN 500", "INFO USEBOOK 0"}, false},
      {{"INFO MAX_DEPTH 4"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.back());
    EngineProcess engine(test::withSmallHash());
    engine.writeLine("START 15");
    EXPECT_TRUE(engine.expectLine("OK"));
    for (const char* setting : c.settings) engine.writeLine(setting);
    for (const char* line : {"BOARD", "7,7,2", "7,6,1", "7,5,2", "DONE"}) engine.writeLine(line);
    const test::SearchAnswer answer = test::awaitAnswer(engine);
    ASSERT_FALSE(answer.move.empty());
    const bool fromBook = std::find(answer.lines.begin(), answer.lines.end(), "MESSAGE book") != answer.lines.end();
    EXPECT_EQ(fromBook, c.book);
    EXPECT_EQ(answer.infoLines().empty(), c.book);
    engine.writeLine("TURN 10,10");
    const test::SearchAnswer next = test::awaitAnswer(engine);
    EXPECT_TRUE(isMoveLine(next.move)) << next.move;
    EXPECT_NE(next.move, answer.move);
    EXPECT_NE(next.move, "10,10");
    engine.writeLine("END");
    EXPECT_EQ(engine.waitExit(), 0);
  }
}

}  // namespace
}  // namespace tavlik
