// The engine binary over its standard input and output: command words,
// replies, END in its forms and the start-up script (BENCH: bench_test.cpp).
#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::EngineProcess;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

const std::string ABOUT_PREFIX = "name=\"Tavlik\", version=\"";

// Sends every line, then END, and returns all replies up to the end of output.
Lines session(const Lines& lines, const std::vector<std::string>& arguments = {}) {
  EngineProcess engine(arguments);
  for (const std::string& line : lines) EXPECT_TRUE(engine.writeLine(line));
  engine.writeLine("END");
  Lines replies;
  while (std::optional<std::string> line = engine.readLine()) replies.push_back(*line);
  EXPECT_EQ(engine.waitExit(), 0);
  return replies;
}

TEST(Shell, AboutNamesTheEngineAndTheVariant) {
  const Lines replies = session({"about"});
  ASSERT_EQ(replies.size(), 1u);
  const std::string& about = replies[0];
  EXPECT_TRUE(about.starts_with(ABOUT_PREFIX)) << about;
  EXPECT_NE(about.find(", variant=\"Renju\", author=\""), std::string::npos) << about;
  EXPECT_NE(about.find("\", build=\""), std::string::npos) << about;
  EXPECT_NE(about.find("\", country=\""), std::string::npos) << about;
}

TEST(Shell, RepliesLineByLine) {
  // Each input line with its replies; lines that answer nothing have none.
  const struct {
    std::string input;
    Lines replies;
  } cases[] = {
      {"start 15", {"OK"}},
      {"START15", {"UNKNOWN START15"}},
      {"START\t15", {"UNKNOWN START\t15"}},
      {"hello world", {"UNKNOWN HELLO WORLD"}},
      {"   ", {"UNKNOWN "}},
      {"YXBLOCKRESET", {}},
      {"yxblock 1,2", {}},
      {"done", {}},
      {"info hash_size 100", {"MESSAGE INFO HASH_SIZE 262144"}},
      {"INFO HASH_SIZE99999999999", {"ERROR bad value for INFO HASH_SIZE: 99999999999"}},
      {"INFO HASH_SIZE 67108864", {"ERROR cannot allocate a hash table for 68719476736 bytes; the previous table is kept"}},
      {"INFO TIMEOUT_TURN 5000", {}},
      {"INFO NONSENSE 1", {}},
      {"INFO", {}},
      {"PARAMS", {}},
      {"EVAL", {}},
      {"YXSWAP2STEP2", {}},
  };
  Lines input, expected;
  for (const auto& c : cases) {
    input.push_back(c.input);
    expected.insert(expected.end(), c.replies.begin(), c.replies.end());
  }
  EXPECT_EQ(session(input), expected);
}

TEST(Shell, EveryFormOfEndEndsTheEngineWithStatusZero) {
  // The input stays open: the engine must end on the line itself.
  for (const char* end : {"END", "end", "End", "END   ", "  END", "END\r"}) {
    EngineProcess engine;
    engine.writeLine(end);
    EXPECT_EQ(engine.readLine(), std::nullopt) << end;
    EXPECT_EQ(engine.waitExit(), 0) << end;
  }
}

TEST(Shell, WrapperIsToldMessageEnd) {
  EngineProcess engine;
  engine.writeLine("WRAPPER");
  engine.writeLine("END");
  EXPECT_TRUE(engine.expectLine("MESSAGE END"));
  EXPECT_EQ(engine.readLine(), std::nullopt);
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Shell, LinesAfterEndAreNotRead) {
  EngineProcess engine;
  engine.writeRaw("END\nABOUT\nABOUT\n");
  EXPECT_EQ(engine.readLine(), std::nullopt);
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Shell, EndOfInputEndsAsEnd) {
  {
    EngineProcess engine;
    engine.writeLine("ABOUT");
    engine.closeInput();
    const std::optional<std::string> about = engine.readLine();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->starts_with(ABOUT_PREFIX));
    EXPECT_EQ(engine.readLine(), std::nullopt);
    EXPECT_EQ(engine.waitExit(), 0);
  }
  {
    // A last line without a line feed still counts; a wrapper hears the end.
    EngineProcess engine;
    engine.writeRaw("WRAPPER\nINFO HASH_SIZE 300");
    engine.closeInput();
    EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 307200"));
    EXPECT_TRUE(engine.expectLine("MESSAGE END"));
    EXPECT_EQ(engine.waitExit(), 0);
  }
  {
    // No input at all.
    EngineProcess engine;
    engine.closeInput();
    EXPECT_EQ(engine.readLine(), std::nullopt);
    EXPECT_EQ(engine.waitExit(), 0);
  }
}

TEST(Shell, ScriptRunsBeforeStandardInput) {
  EngineProcess engine({"COMMANDS", "info#hash_size#100$$PARAMS$nonsense"});
  engine.writeLine("INFO HASH_SIZE 1000");  // likely queued before the engine even starts
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 262144"));
  EXPECT_TRUE(engine.expectLine("UNKNOWN "));  // the empty line of "$$"
  EXPECT_TRUE(engine.expectLine("UNKNOWN NONSENSE"));
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 1024000"));
  engine.closeInput();
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Shell, ScriptEndingInEndNeverWaitsForInput) {
  EngineProcess engine({"commands", "WRAPPER$END", "COMMANDS"});  // a trailing keyword has no value
  EXPECT_TRUE(engine.expectLine("MESSAGE END"));
  EXPECT_EQ(engine.waitExit(), 0);
}

}  // namespace
}  // namespace tavlik
