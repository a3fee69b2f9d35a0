// Any bytes on standard input are answered in the protocol's words and never
// crash or hang the engine.
#include <gtest/gtest.h>

#include <random>

#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::EngineProcess;
using namespace std::string_literals;

const std::string ABOUT_PREFIX = "name=\"Tavlik\"";

TEST(BadInput, OddBytesAreAnsweredAsUnknown) {
  const struct {
    // Both fields are std::string and the cases holding a zero byte use the s suffix, since a
    // plain literal would be cut at its first NUL. The replies show that only ASCII letters are
    // upper-cased: "caf" becomes "CAF" while the bytes c3 a9 stay as sent.
    std::string line;
    std::string reply;
  } cases[] = {
      {"AB\0CD"s, "UNKNOWN AB\0CD"s},
      {"\0"s, "UNKNOWN \0"s},
      {"caf\xc3\xa9 \xff\xfe", "UNKNOWN CAF\xc3\xa9 \xff\xfe"},
      {"\x1b[2J", "UNKNOWN \x1b[2J"},
      {"\fABOUT", "UNKNOWN \fABOUT"},
  };
  EngineProcess engine;
  for (const auto& c : cases) {
    engine.writeLine(c.line);
    EXPECT_TRUE(engine.expectLine(c.reply));
  }
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(BadInput, CarriageReturnLineEndsAreAccepted) {
  EngineProcess engine;
  // Raw writing keeps the CRs as given. A table of 100 KB would be 102400 bytes, but the reply
  // shows the smallest size granted, 262144.
  engine.writeRaw("about\r\ninfo hash_size 100\r\nwrapper\r\nend\r\n");
  const std::optional<std::string> about = engine.readLine();
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->starts_with(ABOUT_PREFIX)) << *about;
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 262144"));
  EXPECT_TRUE(engine.expectLine("MESSAGE END"));
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(BadInput, MegabyteLineIsAnsweredWhole) {
  EngineProcess engine;
  const std::string line(1 << 20, 'x');
  ASSERT_TRUE(engine.writeLine(line));
  EXPECT_TRUE(engine.expectLine("UNKNOWN " + std::string(1 << 20, 'X')));
  // The log keeps a cut version of it.
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
  // Read after the exit, when no more lines can be appended to the log.
  for (const std::string& logged : engine.logLines()) EXPECT_LE(logged.size(), 1123u);
}

TEST(BadInput, EndlessLineIsCutAndTheEngineGoesOn) {
  EngineProcess engine;
  ASSERT_TRUE(engine.writeLine(std::string(6 << 20, 'y')));
  const std::optional<std::string> reply = engine.readLine();
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->starts_with("UNKNOWN YYYY"));
  // With the 8 bytes of "UNKNOWN " in front, a reply below 6291456 bytes proves that part of the
  // line was dropped.
  EXPECT_LT(reply->size(), size_t(6 << 20));
  engine.writeLine("INFO HASH_SIZE 100");
  EXPECT_TRUE(engine.expectLine("MESSAGE INFO HASH_SIZE 262144"));
  engine.closeInput();
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(BadInput, RandomBytesNeverCrashTheEngine) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(20240501);
  std::string noise;
  for (int i = 0; i < 200000; ++i) noise.push_back(char(random() % 256));
  EngineProcess engine;
  ASSERT_TRUE(engine.writeRaw(noise));
  // The leading line feed ends whatever line the noise left open. The result is not checked
  // because an END in the noise may already have stopped the engine.
  engine.writeRaw("\nWRAPPER\n");
  engine.closeInput();
  // Whatever the noise said (it may even hold an END), the engine ends
  // normally and its last word is its last reply.
  std::vector<std::string> replies;
  while (std::optional<std::string> line = engine.readLine()) replies.push_back(*line);
  EXPECT_EQ(engine.waitExit(), 0) << engine.stderrText();
  ASSERT_FALSE(replies.empty());
  // Catches runtime error reports even when the exit status is 0.
  EXPECT_EQ(engine.stderrText(), "");
}

}  // namespace
}  // namespace tavlik
