// What tournament managers and graphical front ends rely on, through the
// engine binary: paths keep their case, time limits hold in every
// combination, "as fast as possible" still sees a five and a four, finished
// games and refused points get answers without a stray search, a result
// judged from the stones, suspension between moves, and a memory limit that
// bounds the whole process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/search_answer.h"
#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::awaitAnswer;
using test::SearchAnswer;
using test::EngineProcess;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The last few lines of the engine's log, for a failure message.
std::string logTail(const EngineProcess& engine) {
  const Lines lines = engine.logLines();
  std::string tail;
  for (size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i) tail += lines[i] + " | ";
  return tail;
}

void sendAll(EngineProcess& engine, const Lines& lines) {
  for (const std::string& line : lines) ASSERT_TRUE(engine.writeLine(line));
}

// A board through BOARD (search) or YXBOARD: "x,y,who" lines, then DONE.
void sendBoard(EngineProcess& engine, const char* command, const Lines& stones) {
  sendAll(engine, {command});
  sendAll(engine, stones);
  sendAll(engine, {"DONE"});
}

TEST(Manager, DatabasePathsKeepTheirCase) {
  EngineProcess engine(test::withSmallHash());
  const Lines stones = {"7,7,2", "8,8,1", "8,7,2"};
  // The path as the command's argument, then as the line after it.
  sendAll(engine, {"INFO USEDATABASE 1", "INFO MAX_DEPTH 2", "START 15", "yxsetdatabase Mixed.Case.db"});
  sendBoard(engine, "BOARD", stones);
  ASSERT_FALSE(awaitAnswer(engine).move.empty());
  sendAll(engine, {"YXSETDATABASE", "Next.Line.DB"});
  sendBoard(engine, "BOARD", {"7,7,2", "8,8,1", "6,6,2"});
  ASSERT_FALSE(awaitAnswer(engine).move.empty());
  engine.writeLine("END");
  ASSERT_EQ(engine.waitExit(), 0);
  const fs::path dir = engine.directory();
  EXPECT_TRUE(fs::exists(dir / "Mixed.Case.db"));
  EXPECT_TRUE(fs::exists(dir / "Next.Line.DB"));
  EXPECT_FALSE(fs::exists(dir / "MIXED.CASE.DB"));
  EXPECT_FALSE(fs::exists(dir / "NEXT.LINE.DB"));
}

TEST(Manager, EveryCombinationOfTimeSettingsGetsAnAnswer) {
  // Each case sets its INFO keys on a fresh engine; a setting not listed is
  // one the manager never sent. The watchdog is generous: a case that
  // searched to MAX_DEPTH would take minutes.
  const Lines cases[] = {
      {"INFO timeout_turn 300", "INFO timeout_match 100000000"},  // time left sent later, or never
      {"INFO timeout_turn 300", "INFO timeout_match 100000000", "INFO time_left 100000000"},
      {"INFO timeout_turn 1000", "INFO timeout_match 180000", "INFO time_left 40"},
      {"INFO timeout_turn 100000", "INFO timeout_match 180000", "INFO time_left 0"},
      {"INFO timeout_turn 0", "INFO timeout_match 180000", "INFO time_left 180000"},
      {"INFO timeout_match 180000", "INFO time_left 300", "INFO time_increment 2000"},
      {"INFO timeout_turn 300"},
      {"INFO timeout_turn 300", "INFO time_left 5000000", "INFO max_node 1000000000"},
  };
  for (const Lines& settings : cases) {
    SCOPED_TRACE(settings.back());
    EngineProcess engine(test::withSmallHash());
    sendAll(engine, settings);
    sendAll(engine, {"START 15", "BEGIN"});
    ASSERT_TRUE(engine.expectLine("OK"));
    EXPECT_EQ(awaitAnswer(engine, 15s).move, "7,7");
    engine.writeLine("TURN 8,8");
    EXPECT_FALSE(awaitAnswer(engine, 15s).move.empty());
    engine.writeLine("END");
    EXPECT_EQ(engine.waitExit(), 0);
  }
}

TEST(Manager, AsFastAsPossibleStillMakesFiveAndBlocksFour) {
  const struct {
    const char* name;
    Lines stones;
    std::vector<std::string> answers;
  } cases[] = {
      // O is Black (its stone comes first); our (White) four on row 7 is open.
      {"own five", {"3,8,2", "3,7,1", "4,8,2", "4,7,1", "5,8,2", "5,7,1", "10,10,2", "6,7,1", "12,3,2"}, {"2,7", "7,7"}},
      // Black's four on row 7, closed at 2,7: only 7,7 saves the game.
      {"block four", {"3,7,2", "2,7,1", "4,7,2", "0,0,1", "5,7,2", "14,0,1", "6,7,2"}, {"7,7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineProcess engine(test::withSmallHash());
    sendAll(engine, {"INFO timeout_turn 0", "INFO timeout_match 180000", "INFO time_left 180000", "START 15"});
    ASSERT_TRUE(engine.expectLine("OK"));
    sendBoard(engine, "BOARD", c.stones);
    const std::string move = awaitAnswer(engine).move;
    EXPECT_NE(std::find(c.answers.begin(), c.answers.end(), move), c.answers.end()) << move;
  }
}

TEST(Manager, AFinishedGameIsAnsweredAndTheEngineGoesOn) {
  EngineProcess engine(test::withSmallHash());
  sendAll(engine, {"INFO timeout_turn 300", "START 5"});
  ASSERT_TRUE(engine.expectLine("OK"));
  // Every square blocked: no move is left.
  Lines blocks;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) blocks.push_back(std::to_string(x) + "," + std::to_string(y) + ",3");
  sendBoard(engine, "BOARD", blocks);
  EXPECT_TRUE(engine.expectLine("ERROR game is over"));
  engine.writeLine("BEGIN");
  EXPECT_TRUE(engine.expectLine("ERROR game is over"));
  engine.writeLine("YXNBEST 2");
  EXPECT_TRUE(engine.expectLine("ERROR game is over"));
  EXPECT_TRUE(engine.silentFor(300ms));
  engine.writeLine("YXRESULT");
  EXPECT_TRUE(engine.expectLine("MESSAGE RESULT DRAW"));
  // The opponent's TURN makes five.
  sendAll(engine, {"START 15", "YXBOARD", "3,7,2", "0,0,1", "4,7,2", "14,0,1", "5,7,2", "0,14,1", "6,7,2", "2,7,1",
                   "DONE", "TURN 7,7"});
  EXPECT_TRUE(engine.expectLine("OK"));
  EXPECT_TRUE(engine.expectLine("ERROR game is over"));
  engine.writeLine("YXRESULT");
  EXPECT_TRUE(engine.expectLine("MESSAGE RESULT BLACK"));
}

TEST(Manager, ARefusedTurnPointSearchesOnlyWhenTheEngineIsToMove) {
  EngineProcess engine(test::withSmallHash());
  sendAll(engine, {"INFO timeout_turn 300", "START 15", "BEGIN"});
  ASSERT_TRUE(engine.expectLine("OK"));
  ASSERT_EQ(awaitAnswer(engine).move, "7,7");
  // The opponent is to move: an error, and nothing else.
  engine.writeLine("TURN 7,7");
  EXPECT_TRUE(engine.expectLine("ERROR opponent's move [7,7]"));
  engine.writeLine("TURN 99,99");
  EXPECT_TRUE(engine.expectLine("ERROR bad coordinates"));
  EXPECT_TRUE(engine.silentFor(500ms));
  engine.writeLine("TURN 8,8");
  const std::string move = awaitAnswer(engine).move;
  EXPECT_FALSE(move.empty());
  EXPECT_NE(move, "7,7");
  EXPECT_NE(move, "8,8");
}

TEST(Manager, ResultIsJudgedFromTheStones) {
  EngineProcess engine(test::withSmallHash());
  sendAll(engine, {"START 15"});
  ASSERT_TRUE(engine.expectLine("OK"));
  // We are Black (our stone first) with six in a row: an overline, no win.
  sendBoard(engine, "YXBOARD",
            {"2,7,1", "2,9,2", "3,7,1", "3,9,2", "4,7,1", "4,9,2", "5,7,1", "6,9,2", "6,7,1", "7,9,2", "7,7,1"});
  engine.writeLine("YXRESULT");
  EXPECT_TRUE(engine.expectLine("MESSAGE RESULT NONE"));
}

TEST(Manager, RefusedTableSizesAreReported) {
  EngineProcess engine(test::withSmallHash());
  engine.writeLine("INFO MAX_MEMORY 4611686018427387904");
  EXPECT_TRUE(engine.expectLine(
      "ERROR cannot allocate a hash table for 4611686018427387904 bytes; the previous table is kept"));
  engine.writeLine("INFO HASH_SIZE 4294967296");
  EXPECT_TRUE(engine.expectLine("ERROR bad value for INFO HASH_SIZE: 4294967296"));
  engine.writeLine("INFO HASH_SIZE 1024");
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 1048576"));
}

TEST(Manager, SuspendedBetweenMovesStillAnswersInTime) {
  // The reference tournament client stops the engine after each answer and
  // lets it go on just before the next command.
  EngineProcess engine(test::withSmallHash());
  sendAll(engine, {"INFO timeout_turn 1000", "INFO timeout_match 1000000", "INFO time_left 1000000", "START 15",
                   "BEGIN"});
  ASSERT_TRUE(engine.expectLine("OK"));
  ASSERT_FALSE(awaitAnswer(engine).move.empty());
  for (const char* turn : {"TURN 0,0", "TURN 0,2", "TURN 0,4"}) {
    SCOPED_TRACE(turn);
    ASSERT_EQ(kill(engine.processId(), SIGSTOP), 0);
    std::this_thread::sleep_for(1200ms);
    ASSERT_EQ(kill(engine.processId(), SIGCONT), 0);
    engine.writeLine(turn);
    // A watchdog, not a timing test: the answer must come. A failure says
    // what became of the engine (a SIGHUP to the stopped engine once ended it:
    // see EngineProcess).
    const SearchAnswer answer = awaitAnswer(engine, 10s);
    ASSERT_FALSE(answer.move.empty()) << answer.lines.size() << " lines before; exit status "
                                      << engine.waitExit(0ms).value_or(-1) << "; stderr: " << engine.stderrText()
                                      << "; log tail: " << logTail(engine);
  }
}

TEST(Manager, MemoryLimitBoundsTheWholeProcess) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve terabytes of shadow address space";
#endif
  if (std::getenv("TAVLIK_ENGINE"))
    GTEST_SKIP() << "the figures are those of the Linux build's own process; an emulator reserves its own";
  // As a manager starts it: no start-up options. Both peaks, the resident
  // one and the address space, stay within the limit.
  for (uint64_t limit : {350000000ull, 200000000ull}) {
    SCOPED_TRACE(limit);
    EngineProcess engine;
    sendAll(engine, {"INFO max_memory " + std::to_string(limit), "INFO timeout_turn 500", "START 15", "BEGIN"});
    ASSERT_TRUE(engine.expectLine("OK"));
    ASSERT_FALSE(awaitAnswer(engine).move.empty());
    for (const char* turn : {"TURN 0,0", "TURN 0,2"}) {
      engine.writeLine(turn);
      ASSERT_FALSE(awaitAnswer(engine).move.empty());
    }
    const std::optional<test::PeakMemory> peak = test::peakMemory(engine.processId());
    ASSERT_TRUE(peak);
    EXPECT_LE(peak->residentBytes, limit);
    EXPECT_LE(peak->virtualBytes, limit);
    std::printf("max_memory %llu: VmHWM %llu, VmPeak %llu\n", (unsigned long long)limit,
                (unsigned long long)peak->residentBytes, (unsigned long long)peak->virtualBytes);
  }
  // Below what the engine itself takes: one error, then play on.
  EngineProcess engine;
  sendAll(engine, {"INFO max_memory 50000000", "INFO timeout_turn 300", "START 15", "BEGIN"});
  const std::optional<std::string> error = engine.readLine();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->starts_with("ERROR max_memory 50000000 is below")) << *error;
  ASSERT_TRUE(engine.expectLine("OK"));
  EXPECT_EQ(awaitAnswer(engine).move, "7,7");
}

}  // namespace
}  // namespace tavlik
