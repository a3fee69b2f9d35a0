// The engine binary with several search threads: answers are legal and
// forced wins are found, a stop or END ends every thread at once, and the
// pool can be rebuilt between searches.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/search_answer.h"
#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::awaitAnswer;
using test::EngineProcess;
using namespace std::chrono_literals;

// X (the engine, Black) has an open four's five-point at 3,7 or 8,7.
void setUpFourForX(EngineProcess& engine) {
  ASSERT_TRUE(engine.writeLine("START 15"));
  ASSERT_TRUE(engine.expectLine("OK"));
  for (const char* line : {"BOARD", "4,7,1", "7,0,2", "5,7,1", "0,3,2", "6,7,1", "14,14,2", "7,7,1", "0,14,2", "DONE"})
    ASSERT_TRUE(engine.writeLine(line));
}

TEST(Threads, TwoThreadsPlayTheFive) {
  EngineProcess engine(test::withSmallHash({"THREADS", "2"}));
  ASSERT_TRUE(engine.writeLine("INFO TIMEOUT_TURN 500"));
  setUpFourForX(engine);
  const std::string move = awaitAnswer(engine).move;
  EXPECT_TRUE(move == "3,7" || move == "8,7") << move;
  ASSERT_TRUE(engine.writeLine("END"));
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Threads, StopAndEndReachEveryThread) {
  EngineProcess engine(test::withSmallHash());
  // Rebuilt while idle, then searched with; more than the machine has is capped.
  ASSERT_TRUE(engine.writeLine("INFO THREAD_NUM 4"));
  ASSERT_TRUE(engine.writeLine("INFO MAX_DEPTH 60"));  // no time settings: only a stop ends it
  ASSERT_TRUE(engine.writeLine("START 15"));
  ASSERT_TRUE(engine.expectLine("OK"));
  for (const char* line : {"BOARD", "7,7,2", "DONE"}) ASSERT_TRUE(engine.writeLine(line));
  EXPECT_TRUE(engine.silentFor(300ms));
  ASSERT_TRUE(engine.writeLine("YXSTOP"));
  const test::SearchAnswer first = awaitAnswer(engine);
  ASSERT_TRUE(test::isMoveLine(first.move));
  EXPECT_NE(first.move, "7,7");
  ASSERT_EQ(first.infoLines().size(), 1u);

  ASSERT_TRUE(engine.writeLine("INFO THREAD_NUM 2"));
  ASSERT_TRUE(engine.writeLine("TURN 9,9"));
  EXPECT_TRUE(engine.silentFor(300ms));
  ASSERT_TRUE(engine.writeLine("END"));
  EXPECT_EQ(engine.waitExit(), 0);
}

}  // namespace
}  // namespace tavlik
