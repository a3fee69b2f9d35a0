// Line endings: a front end that sends CR LF (as Windows front ends do) plays
// a whole game, and every line the engine writes, to standard output and to
// its log, ends the same way: LF from the Linux build, CR LF from the Windows
// build (the harness is told which by TAVLIK_ENGINE_EOL).
#include <gtest/gtest.h>

#include "e2e/search_answer.h"
#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::awaitAnswer;
using test::EngineProcess;

// Success when every line of `text` ends with `lineEnd` and no CR stands
// anywhere else.
testing::AssertionResult linesEndWith(std::string_view text, std::string_view lineEnd) {
  if (text.empty() || !text.ends_with('\n')) return testing::AssertionFailure() << "no final line feed";
  size_t lines = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') {
      ++lines;
      const bool crBefore = at > 0 && text[at - 1] == '\r';
      if (crBefore != (lineEnd == "\r\n")) return testing::AssertionFailure() << "line " << lines << " ends otherwise";
    } else if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')) {
      return testing::AssertionFailure() << "a CR inside line " << lines + 1;
    }
  }
  return testing::AssertionSuccess();
}

TEST(LineEndings, FrontEndSendingCrLfPlaysAGameAndEveryLineEndsAlike) {
  EngineProcess engine(test::withSmallHash());
  ASSERT_TRUE(engine.writeRaw("INFO MAX_DEPTH 3\r\nSTART 15\r\nBEGIN\r\n"));
  ASSERT_TRUE(engine.expectLine("OK"));
  EXPECT_EQ(awaitAnswer(engine).move, "7,7");
  ASSERT_TRUE(engine.writeRaw("TURN 8,8\r\n"));
  EXPECT_FALSE(awaitAnswer(engine).move.empty());
  ASSERT_TRUE(engine.writeRaw("BOARD\r\n7,7,2\r\n8,8,1\r\n8,7,2\r\nDONE\r\n"));
  EXPECT_FALSE(awaitAnswer(engine).move.empty());
  ASSERT_TRUE(engine.writeRaw("TAKEBACK 8,7\r\nYXSHOWFORBID\r\nABOUT\r\n"));
  ASSERT_TRUE(engine.expectLine("OK"));
  EXPECT_TRUE(engine.expectLine("FORBID ."));
  const std::optional<std::string> about = engine.readLine();
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->starts_with("name=\"Tavlik\"")) << *about;
  ASSERT_TRUE(engine.writeRaw("END\r\n"));
  EXPECT_EQ(engine.readLine(), std::nullopt);
  EXPECT_EQ(engine.waitExit(), 0);

  EXPECT_TRUE(linesEndWith(engine.rawOutput(), test::engineLineEnd()));
  EXPECT_TRUE(linesEndWith(engine.logText(), test::engineLineEnd()));
}

}  // namespace
}  // namespace tavlik
