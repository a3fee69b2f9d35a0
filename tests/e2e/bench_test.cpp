// BENCH through the engine binary: on the command line (standard input never
// read, exit status 0) and as a command, whose node count is the same every
// time.
#include <gtest/gtest.h>

#include <regex>

#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::EngineProcess;
using Lines = std::vector<std::string>;

const std::regex SUMMARY("Time\\(ms\\) [1-9][0-9]* Nodes ([0-9]+) nps [0-9]+");

// Checks the 39 position lines and the closing line; gives the node count.
std::string benchReport(EngineProcess& engine) {
  const Lines lines = engine.readLines(40);
  EXPECT_EQ(lines.size(), 40u);
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "Position: " + std::to_string(i + 1) + "/39");
  std::smatch match;
  if (lines.empty() || !std::regex_match(lines.back(), match, SUMMARY)) {
    ADD_FAILURE() << "no closing line";
    return "";
  }
  return match[1];
}

TEST(BenchRun, OnTheCommandLineNeverReadsInput) {
  for (const Lines& arguments :
       {Lines{"BENCH", "2", "HASH_SIZE", "16384"}, Lines{"threads", "0", "hash_size", "16384", "bench", "depth", "1"}}) {
    EngineProcess engine(arguments);
    // Standard input stays open and unread.
    EXPECT_NE(benchReport(engine), "");
    EXPECT_EQ(engine.readLine(), std::nullopt);
    EXPECT_EQ(engine.waitExit(), 0);
  }
}

TEST(BenchRun, AsACommandItsNodeCountRepeatsAndTheSessionGoesOn) {
  EngineProcess engine(test::withSmallHash());
  engine.writeLine("START 15");
  EXPECT_TRUE(engine.expectLine("OK"));
  engine.writeLine("BENCH 2");
  const std::string first = benchReport(engine);
  engine.writeLine("bench depth 2");
  EXPECT_EQ(benchReport(engine), first);
  EXPECT_NE(first, "0");
  engine.writeLine("TAKEBACK 7,7");
  EXPECT_TRUE(engine.expectLine("ERROR takeback move [7,7] = 0"));
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

}  // namespace
}  // namespace tavlik
