// The day's log file written by the engine binary: its name, its line format
// and direction marks, and the engine going on without it.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::EngineProcess;
using Lines = std::vector<std::string>;

std::string today() {
  const time_t now = time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[32];
  std::strftime(name, sizeof name, "%Y-%m-%d.txt", &local);
  return name;
}

TEST(EngineLog, EveryLineReceivedAndSentIsLoggedInOrder) {
  const std::string dayBefore = today();
  EngineProcess engine({"COMMANDS", "INFO#HASH_SIZE#100"});
  engine.writeLine("start 15");
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
  const std::string dayAfter = today();

  const Lines files = engine.logFileNames();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0] == dayBefore || files[0] == dayAfter) << files[0];

  Lines texts;
  for (const std::string& line : engine.logLines()) {
    const std::optional<std::string> text = test::logLineText(line);
    ASSERT_TRUE(text) << line;
    EXPECT_EQ(line.substr(0, 10) + ".txt", files[0]);
    texts.push_back(*text);
  }
  EXPECT_EQ(texts, (Lines{
                       "<- : INFO HASH_SIZE 100",
                       "-> : MESSAGE INFO HASH_SIZE 262144",
                       "<- : START 15",
                       "-> : OK",
                       "<- : END",
                   }));
}

TEST(EngineLog, EndOfInputIsNotLoggedAsEnd) {
  EngineProcess engine;
  engine.writeLine("WRAPPER");
  engine.closeInput();
  EXPECT_TRUE(engine.expectLine("MESSAGE END"));
  EXPECT_EQ(engine.waitExit(), 0);
  const Lines lines = engine.logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(" <- : WRAPPER")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" -> : MESSAGE END")) << lines[1];
}

// The engine's log writer may still be appending the last lines (and so
// recreate the day's file) while the folder is removed: try again until the
// folder is gone; with no folder the writer cannot recreate it.
void removeWhileWritten(const std::string& folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (!error && !std::filesystem::exists(folder)) return;
  }
  FAIL() << "could not remove " << folder;
}

TEST(EngineLog, RemovedLogFolderLosesLinesButNotReplies) {
  EngineProcess engine;
  engine.writeLine("INFO HASH_SIZE 100");
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 262144"));
  removeWhileWritten(engine.directory() + "/log");
  engine.writeLine("INFO HASH_SIZE 200");
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 262144"));
  engine.writeLine("INFO HASH_SIZE 300");
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 307200"));
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(engine.directory() + "/log"));
}

TEST(EngineLog, LogFolderIsCreatedAtStartUp) {
  EngineProcess engine(test::withSmallHash({"BENCH", "1"}));  // a short benchmark run
  EXPECT_EQ(engine.waitExit(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(engine.directory() + "/log"));
}

}  // namespace
}  // namespace tavlik
