// SWAP2BOARD through the engine binary under a short turn limit: the answer
// for 0, 3 and 5 stones is well formed and comes well within the limit.
#include <gtest/gtest.h>

#include <regex>

#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::EngineProcess;
using namespace std::chrono_literals;

// The first line that is not a message, or nothing when none comes in time.
std::optional<std::string> answer(EngineProcess& engine, EngineProcess::Millis timeout) {
  while (std::optional<std::string> line = engine.readLine(timeout))
    if (!line->starts_with("MESSAGE")) return line;
  return std::nullopt;
}

TEST(Swap2Board, AnswersInTimeForZeroThreeAndFiveStones) {
  const std::string point = "[0-9]+,[0-9]+";
  const struct {
    std::vector<std::string> stones;
    std::regex reply;
  } cases[] = {
      {{}, std::regex(point + " " + point + " " + point)},
      {{"7,7", "7,8", "9,9"}, std::regex("SWAP|" + point + "|" + point + " " + point)},
      {{"7,7", "7,8", "9,9", "6,6", "8,9"}, std::regex("SWAP|" + point)},
  };
  for (const auto& c : cases) {
    EngineProcess engine(test::withSmallHash());
    engine.writeLine("START 15");
    EXPECT_TRUE(engine.expectLine("OK"));
    engine.writeLine("INFO TIMEOUT_TURN 300");
    engine.writeLine("SWAP2BOARD");
    for (const std::string& s : c.stones) engine.writeLine(s);
    engine.writeLine("DONE");
    // A turn limit bounds each search; a few of them run, so allow several
    // turns (and the sanitizer build's pace), never the harness's timeout.
    const std::optional<std::string> reply = answer(engine, 5000ms);
    ASSERT_TRUE(reply) << c.stones.size() << " stones";
    EXPECT_TRUE(std::regex_match(*reply, c.reply)) << *reply;
    engine.writeLine("END");
    EXPECT_EQ(engine.waitExit(), 0);
  }
}

}  // namespace
}  // namespace tavlik
