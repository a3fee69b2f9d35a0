/*
 * Checks both ends of the engine's output: each send function formats one line, logs it behind
 * "->" and prints it. captureOutput collects what was printed and logTexts what was logged, so
 * both can be compared with the same expected lines. Other tests cover the limits of the logger
 * and printing from two threads.
 */
#include "protocol/output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "protocol/capture.h"
#include "protocol/engine.h"
#include "support/engine_process.h"
#include "support/search_environment.h"

namespace tavlik {
namespace {

using Lines = std::vector<std::string>;

// The text of each log line after its timestamp and category.
Lines logTexts(const test::WorkDirectory& dir) {
  // A line without the usual prefix fails the test but is kept whole, so the later comparison
  // shows it.
  Lines texts;
  for (const std::string& line : dir.logLines()) {
    const std::optional<std::string> text = test::logLineText(line);
    EXPECT_TRUE(text.has_value()) << line;
    texts.push_back(text.value_or(line));
  }
  return texts;
}

// The file name is taken before and after writing, because midnight may pass in between; the
// checks accept either. Its 20 characters are 6 for "./log/", 10 for the date and 4 for ".txt".
TEST(Logger, WritesTimestampedLinesToTheDaysFile) {
  test::WorkDirectory dir;
  const std::string before = Logger::fileName();
  logExchange("<-", "START 15");
  logExchange("->", "OK");
  logExchange("bestmove", "Xh7");
  Logger::flush();
  const std::string after = Logger::fileName();

  EXPECT_TRUE(before.starts_with("./log/") && before.ends_with(".txt") && before.size() == 20) << before;
  EXPECT_TRUE(std::filesystem::exists(before) || std::filesystem::exists(after));
  EXPECT_EQ(logTexts(dir), (Lines{"<- : START 15", "-> : OK", "bestmove : Xh7"}));
  // The date of the file name is the date of the line.
  const Lines lines = dir.logLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(before.find(lines[0].substr(0, 10)) != std::string::npos ||
              after.find(lines[0].substr(0, 10)) != std::string::npos);
}

// The prefix counts towards the limit too, so fewer of the 3000 characters survive than
// LINE_BYTES. Without the kept line feed, "next" would run on in the same line.
TEST(Logger, CutsTextBeyondTheLineBufferButKeepsTheLineFeed) {
  test::WorkDirectory dir;
  Logger::write(std::string(3000, 'a'));
  Logger::write("next");
  const Lines lines = dir.logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size() + 1, Logger::LINE_BYTES - 1);  // line feed included, terminator not
  EXPECT_TRUE(lines[0].ends_with("aaaa"));
  EXPECT_TRUE(lines[1].ends_with(": next"));
}

TEST(Logger, MissingFolderLosesTheLineQuietly) {
  test::WorkDirectory dir;
  // Removed after the directory is set up, so the line sent below has nowhere to be logged. It
  // must still be printed, and only createFolder() may bring the folder back.
  std::filesystem::remove_all("log");
  Engine engine(test::testSearch(), "", -1);
  const Lines printed = test::captureOutput([&] { engine.sendText("OK"); });
  EXPECT_EQ(printed, Lines{"OK"});
  EXPECT_FALSE(std::filesystem::exists("log"));
  Logger::createFolder();
  EXPECT_TRUE(std::filesystem::is_directory("log"));
}

TEST(EngineOutput, EveryShapeLogsThenPrintsOneLine) {
  test::WorkDirectory dir;
  Engine engine(test::testSearch(), "", -1);
  const Lines printed = test::captureOutput([&] {
    engine.sendText("OK");
    engine.sendMessage("RESULT NONE");
    engine.sendJoined("UNKNOWN ", "FOO");
    engine.sendPoint(7, 12);
    engine.sendMoveError("ERROR my move [", 3, 19);
    engine.sendTakebackError(0, 4, 0);
    engine.sendMessagePoint("REALTIME BEST ", 7, 8);
    // 2^36, which does not fit in 32 bits, so a narrowed size would show in the reply.
    engine.sendHashSize(68719476736ull);
    engine.sendMessageArrow("+ ", "12", "-30");
  });
  const Lines expected = {
      "OK",
      "MESSAGE RESULT NONE",
      "UNKNOWN FOO",
      "7,12",
      "ERROR my move [3,19]",
      "ERROR takeback move [0,4] = 0",
      "MESSAGE REALTIME BEST 7,8",
      "MESSAGE INFO HASH_SIZE 68719476736",
      "MESSAGE + 12 -> -30",
  };
  EXPECT_EQ(printed, expected);
  Lines logged;
  // The log must hold the same lines in the same order as the output.
  for (const std::string& line : expected) logged.push_back("-> : " + line);
  EXPECT_EQ(logTexts(dir), logged);
}

TEST(PrintLine, LinesOfTwoThreadsNeverInterleave) {
  // Different letters and lengths, so a mixed or cut line equals neither.
  const std::string a(3000, 'a'), b(5000, 'b');
  constexpr int PER_THREAD = 200;
  const Lines printed = test::captureOutput([&] {
    std::thread first([&] {
      for (int i = 0; i < PER_THREAD; ++i) printLine(a);
    });
    std::thread second([&] {
      for (int i = 0; i < PER_THREAD; ++i) printLine(b);
    });
    // Both threads end inside the capture, so no line is printed after it has closed.
    first.join();
    second.join();
  });
  ASSERT_EQ(printed.size(), size_t(2 * PER_THREAD));
  int as = 0;
  for (const std::string& line : printed) {
    ASSERT_TRUE(line == a || line == b) << "mixed line of length " << line.size();
    as += line == a;
  }
  // With 400 lines in total, 200 of a leave exactly 200 of b.
  EXPECT_EQ(as, PER_THREAD);
}

}  // namespace
}  // namespace tavlik
