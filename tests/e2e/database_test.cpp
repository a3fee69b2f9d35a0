// The opening database through the engine binary: results of an analysis
// survive a restart, the query's replies, switching the database off saves
// it, and a save that cannot be written is reported without stopping.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/search_answer.h"
#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::awaitAnswer;
using test::EngineProcess;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const Lines STONES = {"7,7,2", "8,8,1", "8,7,2"};  // the opponent (Black) started
const Lines QUERY = {"YXQUERYDATABASEALL", "7,7", "8,8", "8,7", "DONE"};

void sendAll(EngineProcess& engine, const Lines& lines) {
  for (const std::string& line : lines) ASSERT_TRUE(engine.writeLine(line));
}

// Searches the position of STONES with the database in use; the answer.
std::string analyse(EngineProcess& engine) {
  sendAll(engine, {"INFO USEDATABASE 1", "INFO MAX_DEPTH 3", "START 15", "BOARD"});
  sendAll(engine, STONES);
  sendAll(engine, {"DONE"});
  return awaitAnswer(engine).move;
}

// The query's replies up to "MESSAGE DATABASE DONE".
Lines queryReplies(EngineProcess& engine) {
  sendAll(engine, QUERY);
  Lines replies;
  while (std::optional<std::string> line = engine.readLine()) {
    replies.push_back(*line);
    if (*line == "MESSAGE DATABASE DONE") break;
  }
  return replies;
}

// The reply line for a move "x,y", if any.
std::optional<std::string> replyFor(const Lines& replies, const std::string& move) {
  std::string prefix = "MESSAGE DATABASE " + move + " ";
  prefix[prefix.find(',')] = ' ';
  for (const std::string& line : replies)
    if (line.starts_with(prefix)) return line;
  return std::nullopt;
}

TEST(DatabaseEndToEnd, AnalysisIsListedAfterARestart) {
  EngineProcess first(test::withSmallHash({"DATABASE", "openings.db"}));
  const std::string move = analyse(first);
  ASSERT_FALSE(move.empty());
  first.writeLine("END");
  ASSERT_EQ(first.waitExit(), 0);
  const fs::path file = fs::path(first.directory()) / "openings.db";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file.string() + ".bak"));  // a new file has nothing to back up

  EngineProcess second(test::withSmallHash({"DATABASE", file.string()}));
  sendAll(second, {"INFO USEDATABASE 1", "START 15", "YXBOARD"});
  sendAll(second, STONES);
  sendAll(second, {"DONE"});
  ASSERT_TRUE(second.expectLine("OK"));  // START
  const Lines replies = queryReplies(second);
  ASSERT_GE(replies.size(), 3u);
  EXPECT_EQ(replies.front(), "MESSAGE DATABASE REFRESH");
  EXPECT_EQ(replies.back(), "MESSAGE DATABASE DONE");
  // The engine's move was searched without a proven result: label 255, a
  // depth, and a score.
  const std::optional<std::string> stored = replyFor(replies, move);
  ASSERT_TRUE(stored) << move;
  int x, y, label, score, depth;
  ASSERT_EQ(std::sscanf(stored->c_str(), "MESSAGE DATABASE %d %d %d %d %d", &x, &y, &label, &score, &depth), 5);
  EXPECT_EQ(label, 255);
  EXPECT_GT(depth, 0);

  // Nothing changed in the second run: the end writes nothing.
  second.writeLine("END");
  ASSERT_EQ(second.waitExit(), 0);
  EXPECT_FALSE(fs::exists(file.string() + ".bak"));
}

TEST(DatabaseEndToEnd, QueryRepliesFollowTheSwitchAndTheOpenDatabase) {
  EngineProcess engine(test::withSmallHash());
  // Not in use: only DONE.
  EXPECT_EQ(queryReplies(engine), (Lines{"MESSAGE DATABASE DONE"}));
  // In use but none open.
  sendAll(engine, {"INFO USEDATABASE 1"});
  EXPECT_EQ(queryReplies(engine), (Lines{"MESSAGE DATABASE REFRESH", "MESSAGE DATABASE DONE"}));
  // A list line that is not x,y ends the command with one error line.
  sendAll(engine, {"YXQUERYDATABASEALL", "7,7", "7"});
  EXPECT_TRUE(engine.expectLine("ERROR x,y or DONE expected after YXQUERYDATABASEALL"));
  EXPECT_TRUE(engine.silentFor(100ms));
}

TEST(DatabaseEndToEnd, SwitchingOffSavesTheDatabase) {
  EngineProcess engine(test::withSmallHash());
  // The path comes as an input line, upper-cased like every line.
  sendAll(engine, {"YXSETDATABASE", "OPENINGS.DB"});
  ASSERT_FALSE(analyse(engine).empty());
  const fs::path file = fs::path(engine.directory()) / "OPENINGS.DB";
  sendAll(engine, {"INFO USEDATABASE 0"});
  EXPECT_EQ(queryReplies(engine), (Lines{"MESSAGE DATABASE DONE"}));  // also waits for the save
  ASSERT_TRUE(fs::exists(file));
  EXPECT_GT(fs::file_size(file), 4u);
}

TEST(DatabaseEndToEnd, QueryRunsDuringASearch) {
  EngineProcess engine(test::withSmallHash({"DATABASE", "openings.db"}));
  sendAll(engine, {"INFO USEDATABASE 1", "START 15", "YXBOARD"});
  sendAll(engine, STONES);
  sendAll(engine, {"DONE", "YXNBEST 1"});  // no limits: thinks until stopped
  ASSERT_TRUE(engine.expectLine("OK"));  // START
  EXPECT_TRUE(engine.silentFor(200ms));
  const Lines replies = queryReplies(engine);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies.front(), "MESSAGE DATABASE REFRESH");
  EXPECT_EQ(replies.back(), "MESSAGE DATABASE DONE");
  sendAll(engine, {"YXSTOP"});
  EXPECT_FALSE(awaitAnswer(engine).move.empty());
}

TEST(DatabaseEndToEnd, SaveThatCannotBeWrittenIsReportedAndTheEngineGoesOn) {
  EngineProcess engine(test::withSmallHash({"DATABASE", "no-such-folder/openings.db"}));
  ASSERT_FALSE(analyse(engine).empty());
  // Replacing the database saves the old one: the failure is one line.
  sendAll(engine, {"YXSETDATABASE", "OTHER.DB"});
  const std::optional<std::string> error = engine.readLine();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->starts_with("ERROR database not saved: ")) << *error;
  EXPECT_TRUE(engine.silentFor(100ms));
  sendAll(engine, {"ABOUT"});
  EXPECT_TRUE(engine.readLine());

  // The same at the end of the program, which still ends normally.
  sendAll(engine, {"YXSETDATABASE", "NO-SUCH-FOLDER/OTHER.DB"});
  ASSERT_FALSE(analyse(engine).empty());
  engine.writeLine("END");
  const std::optional<std::string> last = engine.readLine();
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->starts_with("ERROR database not saved: ")) << *last;
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(DatabaseEndToEnd, DamagedFileIsReportedAndNeverSavedOver) {
  EngineProcess engine(test::withSmallHash());
  const fs::path file = fs::path(engine.directory()) / "BOOK.DB";
  const std::string damaged = std::string("\x02\x00\x00\x00\x05\x00\x04\x0f", 8);  // cut short
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(damaged.data(), 1, damaged.size(), f);
  std::fclose(f);

  sendAll(engine, {"YXSETDATABASE", "BOOK.DB"});
  const std::optional<std::string> error = engine.readLine();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->starts_with("ERROR database not loaded: ")) << *error;
  EXPECT_TRUE(engine.silentFor(100ms));
  // The engine plays on without a database; neither switching it off nor the
  // end writes anything.
  ASSERT_FALSE(analyse(engine).empty());
  sendAll(engine, {"INFO USEDATABASE 0"});
  EXPECT_EQ(queryReplies(engine), (Lines{"MESSAGE DATABASE DONE"}));
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
  EXPECT_EQ(fs::file_size(file), damaged.size());
  EXPECT_FALSE(fs::exists(file.string() + ".bak"));
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

}  // namespace
}  // namespace tavlik
