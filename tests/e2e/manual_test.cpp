// What the manual shows is what the engine does: the hand-typed session of
// README.md replayed against the binary, and the --help, -h and --version
// words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::EngineProcess;
using Lines = std::vector<std::string>;

const std::string README = std::string(TAVLIK_SOURCE_DIR) + "/README.md";
const std::string SESSION_MARK = "<!-- replayed by tests/e2e/manual_test.cpp -->";

// One typed line and the replies the page shows for it.
struct Exchange {
  std::string typed;
  Lines replies;
};

// The code block after SESSION_MARK: lines "> text" are typed, every other
// non-empty line is a reply to the last typed line.
std::vector<Exchange> readSession() {
  std::ifstream file(README);
  std::vector<Exchange> session;
  std::string line;
  while (std::getline(file, line) && line != SESSION_MARK) {
  }
  while (std::getline(file, line) && !line.starts_with("```")) {
  }
  while (std::getline(file, line) && !line.starts_with("```")) {
    if (line.starts_with("> "))
      session.push_back({line.substr(2), {}});
    else if (!line.empty() && !session.empty())
      session.back().replies.push_back(line);
  }
  return session;
}

// Nodes, speed and time of an information line vary from run to run.
std::string withoutVolatileFields(const std::string& line) {
  std::istringstream words(line);
  std::string word, previous, kept;
  while (words >> word) {
    const bool isVolatile = previous == "n" || previous == "n/ms" || previous == "tm";
    kept += (kept.empty() ? "" : " ") + (isVolatile ? std::string("*") : word);
    previous = word;
  }
  return kept;
}

TEST(Manual, ReadmeSessionRepliesAsShown) {
  const std::vector<Exchange> session = readSession();
  ASSERT_GE(session.size(), 5u) << "no session found after " << SESSION_MARK << " in " << README;
  ASSERT_EQ(session.back().typed, "END");
  EngineProcess engine(test::withSmallHash());
  for (const Exchange& exchange : session) {
    SCOPED_TRACE(exchange.typed);
    ASSERT_TRUE(engine.writeLine(exchange.typed));
    for (const std::string& expected : exchange.replies) {
      const std::optional<std::string> reply = engine.readLine();
      ASSERT_TRUE(reply) << "expected " << expected;
      EXPECT_EQ(withoutVolatileFields(*reply), withoutVolatileFields(expected));
    }
  }
  EXPECT_EQ(engine.readLine(), std::nullopt);
  EXPECT_EQ(engine.waitExit(), 0);
}

// All output of a run without input; the run must end at once, without
// having made its log folder.
Lines allOutput(EngineProcess& engine) {
  engine.closeInput();
  Lines lines;
  while (std::optional<std::string> line = engine.readLine()) lines.push_back(*line);
  EXPECT_EQ(engine.waitExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(engine.directory() + "/log")) << "a log folder was made";
  return lines;
}

TEST(Manual, HelpPrintsTheUsageAndExits) {
  for (const char* word : {"--help", "-h"}) {
    SCOPED_TRACE(word);
    EngineProcess engine({word});
    const Lines lines = allOutput(engine);
    ASSERT_FALSE(lines.empty());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    for (const char* shown : {"BENCH", "HASH_SIZE", "THREADS", "MULTIPV", "DATABASE", "COMMANDS", "--version",
                              "README.md", "docs/protocol.md"})
      EXPECT_NE(text.find(shown), std::string::npos) << shown << " is missing from:\n" << text;
  }
}

TEST(Manual, VersionIsTheOneAboutGives) {
  EngineProcess about;
  about.writeLine("ABOUT");
  const std::optional<std::string> aboutLine = about.readLine();
  ASSERT_TRUE(aboutLine);
  const std::string field = "version=\"";
  const size_t start = aboutLine->find(field) + field.size();
  const std::string version = aboutLine->substr(start, aboutLine->find('"', start) - start);

  EngineProcess engine({"--version"});
  EXPECT_EQ(allOutput(engine), Lines{"Tavlik " + version});
}

}  // namespace
}  // namespace tavlik
