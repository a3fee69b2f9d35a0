/*
 * Hands Engine a script of newline-separated commands, runs the command loop over it and compares
 * the captured reply lines, or the fields that the commands leave in the engine. Fields are the
 * only evidence for commands that answer nothing.
 */
#include "app/command_loop.h"

#include <gtest/gtest.h>

#include "protocol/capture.h"
#include "protocol/engine.h"
#include "support/search_environment.h"

namespace tavlik {
namespace {

using Lines = std::vector<std::string>;

// Runs the loop over a script (no standard input) and returns the replies.
Lines runScript(Engine& engine) {
  return test::captureOutput([&] { runCommandLoop(engine); });
}

TEST(CommandLoop, SearchModeGuardLetsOnlyFourCommandsThrough) {
  test::WorkDirectory dir;
  Engine engine(test::testSearch(), "turn 7,7\nINFO TIMEOUT_TURN 5\nYXSTOP\nYXRESULT\nyxshowforbid\nYXSHOWFORBIDREASON\nEND\nABOUT", -1);
  // Set before the loop starts, so the first script line already meets search mode. Refusals echo
  // the whole line in upper case, and ABOUT goes unanswered because END has stopped the loop.
  engine.thinking = 1;
  const Lines replies = runScript(engine);
  EXPECT_EQ(replies, (Lines{
                         "MESSAGE : BAD COMMAND TURN 7,7 IN SEARCH MODE",
                         "MESSAGE : BAD COMMAND INFO TIMEOUT_TURN 5 IN SEARCH MODE",
                         "MESSAGE RESULT NONE",
                         "MESSAGE : BAD COMMAND YXSHOWFORBID IN SEARCH MODE",
                         "MESSAGE : BAD COMMAND YXSHOWFORBIDREASON IN SEARCH MODE",
                     }));
  EXPECT_EQ(engine.timeoutTurn, 0);
  EXPECT_EQ(engine.guiMode, 1);  // from YXSTOP; the refused YXSHOWFORBID changed nothing
}

TEST(CommandLoop, YxCommandsButYxResultSetGuiMode) {
  test::WorkDirectory dir;
  const struct {
    const char* script;
    int guiMode;
  } cases[] = {
      {"YXRESULT", 0},
      {"YXSWAP2STEP2", 1},
      {"YXSHOWINFO", 1},
      {"YXSHOWFORBIDREASON", 1},
      {"YXBLOCKRESET", 1},
      {"YXSWAP2STEP2\nINFO GUI_MODE 0", 0},
      {"ABOUT", 0},
  };
  // A fresh engine per script keeps guiMode from carrying over. Within one script it persists
  // until INFO GUI_MODE 0 clears it.
  for (const auto& c : cases) {
    Engine engine(test::testSearch(), c.script, -1);
    runScript(engine);
    EXPECT_EQ(engine.guiMode, c.guiMode) << c.script;
  }
}

TEST(CommandLoop, QuietCommandsAndEndOfInput) {
  test::WorkDirectory dir;
  Engine engine(test::testSearch(), "PARAMS 1\nEVAL\nYXSWAP2STEP2\nINFO MAX_DEPTH 9\nWRAPPER", -1);
  // The input ends without END: the loop ends as on END.
  EXPECT_EQ(runScript(engine), Lines{"MESSAGE END"});
  // INFO and WRAPPER reply nothing, so these fields show that they ran.
  EXPECT_EQ(engine.maxDepth, 9);
  EXPECT_EQ(engine.wrapperMode, 1);
}

}  // namespace
}  // namespace tavlik
