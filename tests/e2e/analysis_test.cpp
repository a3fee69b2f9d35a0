// Settings and analysis commands through the engine binary: several best
// lines, YXSTOP ending an analysis without limits, the limits and display
// settings reaching the next search, table sizes the machine cannot give,
// and the commands that only answer or only change state.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <thread>
#include <vector>

#include "e2e/search_answer.h"
#include "search/thread.h"
#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::awaitAnswer;
using test::EngineProcess;
using test::infoDepth;
using test::SearchAnswer;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// An open middle game on 15 x 15, the engine (White) to move, set up
// without a search.
void setUpPosition(EngineProcess& engine) {
  for (const char* line : {"START 15", "YXBOARD", "7,7,2", "8,8,1", "8,7,2", "DONE"})
    ASSERT_TRUE(engine.writeLine(line));
  ASSERT_TRUE(engine.expectLine("OK"));  // START
}

// The multipv numbers of information lines, and their depths.
std::vector<int> multiPvNumbers(const Lines& info) {
  std::vector<int> numbers;
  for (const std::string& line : info) {
    const size_t at = line.find(" multipv ");
    numbers.push_back(at == std::string::npos ? 0 : std::stoi(line.substr(at + 9)));
  }
  return numbers;
}
std::vector<int> depths(const Lines& info) {
  std::vector<int> result;
  for (const std::string& line : info) result.push_back(infoDepth(line));
  return result;
}

TEST(Analysis, SeveralBestLinesStayInForceAndBadCountsKeepThem) {
  EngineProcess engine(test::withSmallHash());
  ASSERT_TRUE(engine.writeLine("INFO MAX_DEPTH 3"));
  setUpPosition(engine);

  ASSERT_TRUE(engine.writeLine("YXNBEST 3"));
  SearchAnswer answer = awaitAnswer(engine);
  ASSERT_FALSE(answer.move.empty());
  Lines info = answer.infoLines();
  EXPECT_EQ(multiPvNumbers(info), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(depths(info), (std::vector<int>{3, 3, 3}));
  ASSERT_TRUE(engine.writeLine("TAKEBACK " + answer.move));
  ASSERT_TRUE(engine.expectLine("OK"));

  // A bad count is refused, and the search runs with the count in force.
  // 4294967299 would be 3 in 32 bits, 4294967296 would be 0; 300 is more
  // than the board's legal moves.
  for (const char* bad :
       {"YXNBEST 0", "YXNBEST 2,3", "YXNBEST -1", "YXNBEST", "YXNBEST 4294967296", "YXNBEST 4294967299", "YXNBEST 300"}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(engine.writeLine(bad));
    ASSERT_TRUE(engine.expectLine("ERROR bad PV count"));
    answer = awaitAnswer(engine);
    ASSERT_FALSE(answer.move.empty());
    EXPECT_EQ(multiPvNumbers(answer.infoLines()), (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(engine.writeLine("TAKEBACK " + answer.move));
    ASSERT_TRUE(engine.expectLine("OK"));
  }

  // The count also holds for an ordinary move request.
  ASSERT_TRUE(engine.writeLine("TURN 6,6"));
  answer = awaitAnswer(engine);
  EXPECT_EQ(multiPvNumbers(answer.infoLines()), (std::vector<int>{1, 2, 3}));
}

TEST(Analysis, DetailInGuiModeStreamsEveryIteration) {
  EngineProcess engine(test::withSmallHash());
  for (const char* line : {"INFO MAX_DEPTH 3", "INFO SHOW_DETAIL 1"}) ASSERT_TRUE(engine.writeLine(line));
  setUpPosition(engine);  // YXBOARD sets GUI mode
  ASSERT_TRUE(engine.writeLine("YXNBEST 2"));
  const SearchAnswer answer = awaitAnswer(engine);
  ASSERT_FALSE(answer.move.empty());

  // Each iteration: its lines, then the real-time refresh and best move; the
  // final information closes the search.
  const Lines info = answer.infoLines();
  EXPECT_EQ(depths(info), (std::vector<int>{1, 1, 2, 2, 3, 3, 3, 3}));
  EXPECT_EQ(multiPvNumbers(info), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
  int refreshes = 0, bests = 0;
  for (const std::string& line : answer.lines) {
    refreshes += line == "MESSAGE REALTIME REFRESH";
    bests += line.starts_with("MESSAGE REALTIME BEST ");
  }
  EXPECT_EQ(refreshes, 3);
  EXPECT_EQ(bests, 3);
}

TEST(Analysis, NoDetailWithoutGuiModeOrWithoutShowDetail) {
  for (const Lines& settings : {Lines{"INFO SHOW_DETAIL 1"}, Lines{"INFO SHOW_DETAIL 0", "INFO GUI_MODE 1"}}) {
    EngineProcess engine(test::withSmallHash());
    ASSERT_TRUE(engine.writeLine("INFO MAX_DEPTH 3"));
    for (const std::string& line : settings) ASSERT_TRUE(engine.writeLine(line));
    for (const char* line : {"START 15", "BOARD", "7,7,2", "8,8,1", "8,7,2", "DONE"}) ASSERT_TRUE(engine.writeLine(line));
    const SearchAnswer answer = awaitAnswer(engine);
    ASSERT_FALSE(answer.move.empty());
    EXPECT_EQ(depths(answer.infoLines()), (std::vector<int>{3})) << settings.back();
    for (const std::string& line : answer.lines) EXPECT_FALSE(line.starts_with("MESSAGE REALTIME")) << line;
  }
}

TEST(Analysis, DepthAndNodeLimitsReachTheNextSearch) {
  EngineProcess engine(test::withSmallHash());
  ASSERT_TRUE(engine.writeLine("INFO MAX_DEPTH 2"));
  setUpPosition(engine);
  ASSERT_TRUE(engine.writeLine("YXNBEST 1"));
  SearchAnswer answer = awaitAnswer(engine);
  EXPECT_EQ(depths(answer.infoLines()), (std::vector<int>{2}));
  ASSERT_TRUE(engine.writeLine("TAKEBACK " + answer.move));
  ASSERT_TRUE(engine.expectLine("OK"));

  // Without a time limit a deep analysis would run for minutes; a node limit
  // ends it at once.
  for (const char* line : {"INFO MAX_DEPTH 100", "INFO MAX_NODE 2000", "YXNBEST 1"}) ASSERT_TRUE(engine.writeLine(line));
  answer = awaitAnswer(engine, 5000ms);
  EXPECT_FALSE(answer.move.empty());
}

// A node limit stops a multi-PV analysis in the middle of an iteration. Every
// line then shows the depth and score of its last finished search: none is
// shown as a mate or with an aspiration bound it did not end with, and the
// lines not searched again are one iteration shallower at most.
TEST(Analysis, LinesOfAStoppedMultiPvSearchShowWhatWasSearched) {
  for (const char* nodes : {"3000", "7000", "20000", "45000"}) {
    SCOPED_TRACE(nodes);
    EngineProcess engine(test::withSmallHash());
    for (const char* line : {"INFO MAX_DEPTH 100", "INFO SHOW_DETAIL 1"}) ASSERT_TRUE(engine.writeLine(line));
    ASSERT_TRUE(engine.writeLine(std::string("INFO MAX_NODE ") + nodes));
    setUpPosition(engine);
    ASSERT_TRUE(engine.writeLine("YXNBEST 4"));
    const SearchAnswer answer = awaitAnswer(engine);
    ASSERT_FALSE(answer.move.empty());
    const Lines info = answer.infoLines();
    ASSERT_FALSE(info.empty());
    // The final lines: the last run of multipv numbers starting at 1.
    size_t first = info.size() - 1;
    while (first > 0 && multiPvNumbers({info[first]})[0] != 1) --first;
    int deepest = 0, shallowest = 1000;
    for (size_t i = first; i < info.size(); ++i) {
      EXPECT_EQ(info[i].find(" ev -M"), std::string::npos) << info[i];
      EXPECT_EQ(info[i].find("bound"), std::string::npos) << info[i];
      deepest = std::max(deepest, infoDepth(info[i]));
      shallowest = std::min(shallowest, infoDepth(info[i]));
    }
    EXPECT_GE(shallowest, 1);
    EXPECT_LE(deepest - shallowest, 1);
  }
}

TEST(Analysis, TurnTimeEndsAnAnalysisWithoutDepthLimit) {
  EngineProcess engine(test::withSmallHash());
  for (const char* line : {"INFO MAX_DEPTH 100", "INFO TIMEOUT_TURN 300"}) ASSERT_TRUE(engine.writeLine(line));
  setUpPosition(engine);
  ASSERT_TRUE(engine.writeLine("YXNBEST 1"));
  EXPECT_FALSE(awaitAnswer(engine, 5000ms).move.empty());
}

TEST(Analysis, StopEndsASearchWithoutLimits) {
  EngineProcess engine(test::withSmallHash());
  setUpPosition(engine);  // no time settings: analysis to the deepest depth
  ASSERT_TRUE(engine.writeLine("YXNBEST 1"));
  EXPECT_TRUE(engine.silentFor(300ms));  // still thinking
  // Commands other than the few that pass the search-mode guard are refused.
  ASSERT_TRUE(engine.writeLine("INFO MAX_DEPTH 2"));
  EXPECT_TRUE(engine.expectLine("MESSAGE : BAD COMMAND INFO MAX_DEPTH 2 IN SEARCH MODE"));
  ASSERT_TRUE(engine.writeLine("YXSTOP"));
  const SearchAnswer answer = awaitAnswer(engine, 5000ms);
  EXPECT_FALSE(answer.move.empty());
  EXPECT_EQ(answer.infoLines().size(), 1u);
}

TEST(Analysis, StopWithoutSearchSendsNothingAndTheNextSearchRunsFully) {
  EngineProcess engine(test::withSmallHash());
  ASSERT_TRUE(engine.writeLine("INFO MAX_DEPTH 3"));
  setUpPosition(engine);
  ASSERT_TRUE(engine.writeLine("YXSTOP"));
  EXPECT_TRUE(engine.silentFor(200ms));
  ASSERT_TRUE(engine.writeLine("YXNBEST 1"));
  EXPECT_EQ(depths(awaitAnswer(engine).infoLines()), (std::vector<int>{3}));
}

TEST(Analysis, CommandsThatAnswerOrOnlyChangeState) {
  const std::string maxThreads = "MESSAGE INFO MAX_THREAD_NUM " + std::to_string(hardwareThreads());
  EngineProcess engine;
  ASSERT_TRUE(engine.writeLine("YXSHOWINFO"));
  EXPECT_TRUE(engine.expectLine(maxThreads));
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO MAX_HASH_SIZE 26"));
  // Silent settings: the engine goes on with as many threads as the machine
  // has (8 is capped), a clamped caution factor and an empty table.
  for (const char* line : {"YXHASHCLEAR", "INFO THREAD_NUM 8", "INFO CAUTION_FACTOR 7", "INFO CAUTION_FACTOR -1",
                           "INFO RULE 1", "INFO FOLDER C:\\TEMP", "INFO MAX_MEMORY -5"})
    ASSERT_TRUE(engine.writeLine(line));
  EXPECT_TRUE(engine.silentFor(200ms));
  ASSERT_TRUE(engine.writeLine("INFO HASH_SIZE 100"));
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 262144"));
  ASSERT_TRUE(engine.writeLine("YXSHOWINFO"));
  EXPECT_TRUE(engine.expectLine(maxThreads));
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO MAX_HASH_SIZE 26"));

  ASSERT_TRUE(engine.writeLine("INFO MAX_DEPTH 3"));
  setUpPosition(engine);
  ASSERT_TRUE(engine.writeLine("YXNBEST 2"));
  EXPECT_EQ(depths(awaitAnswer(engine).infoLines()), (std::vector<int>{3, 3}));
}

TEST(Analysis, TableTooLargeForTheMachineKeepsTheEnginePlaying) {
  EngineProcess engine;
  // Far beyond any machine: refused with one line, the old table stays.
  ASSERT_TRUE(engine.writeLine("INFO MAX_MEMORY 9000000000000000000"));
  const std::optional<std::string> refused = engine.readLine();
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->starts_with("ERROR cannot allocate a hash table for ")) << *refused;
  // The largest HASH_SIZE (64 GiB) is refused unless the machine holds it.
  ASSERT_TRUE(engine.writeLine("INFO HASH_SIZE 67108864"));
  const std::optional<std::string> largest = engine.readLine();
  ASSERT_TRUE(largest);
  EXPECT_TRUE(largest->starts_with("ERROR cannot allocate a hash table for ") ||
              *largest == "MESSAGE INFO HASH_SIZE 68719476736")
      << *largest;
  EXPECT_TRUE(engine.silentFor(100ms));

  ASSERT_TRUE(engine.writeLine("INFO MAX_DEPTH 3"));
  setUpPosition(engine);
  ASSERT_TRUE(engine.writeLine("YXNBEST 1"));
  EXPECT_FALSE(awaitAnswer(engine).move.empty());
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

}  // namespace
}  // namespace tavlik
