#include "protocol/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "protocol/capture.h"
#include "protocol/engine.h"
#include "support/search_environment.h"
#include "search/timeman.h"

namespace tavlik {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Everything a closed queue still holds.
Lines drain(InputQueue& queue) {
  // take() returns false only for a closed, empty queue; on an open one this loop would never end.
  Lines lines;
  for (std::string line; queue.take(line);) lines.push_back(line);
  return lines;
}

// Runs the reader over `bytes` as its whole input.
Lines readAll(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  // readInput works on the descriptor, not on the FILE, so the buffered bytes must be written out
  // and the offset set back to the start first.
  std::fflush(file);
  std::rewind(file);
  InputQueue queue;
  readInput(queue, fileno(file));
  std::fclose(file);
  return drain(queue);
}

// Blanks around the whole script vanish, but a blank piece between two lines stays as an empty
// line: "A\n \nB\n" gives three lines, not four.
TEST(QueueScript, CutsAtLineFeedsAndKeepsEmptyPieces) {
  const struct {
    std::string script;
    Lines lines;
  } cases[] = {
      {"", {}},
      {" \n \t", {}},
      {"about", {"about"}},  // lines keep their case; the command loop matches words in any
      {"START 15\nBEGIN", {"START 15", "BEGIN"}},
      {"ABOUT\n\nINFO HASH_SIZE 100", {"ABOUT", "", "INFO HASH_SIZE 100"}},
      {"\n  turn 7,8  \n", {"turn 7,8"}},
      {"A\n \nB\n", {"A", "", "B"}},
  };
  for (const auto& c : cases) {
    InputQueue queue;
    queueScript(queue, c.script);
    queue.close();
    EXPECT_EQ(drain(queue), c.lines) << c.script;
  }
}

// Only a line feed divides lines; NUL and bytes above 127 pass through. The row with a NUL needs
// the s suffix, because a string made from a plain literal would end there.
TEST(InputReader, QueuesNonEmptyLinesAsTyped) {
  const struct {
    std::string input;
    Lines lines;
  } cases[] = {
      {"about\nstart 15\n", {"about", "start 15"}},
      {"YXSETDATABASE /home/Me/Renju.db\n", {"YXSETDATABASE /home/Me/Renju.db"}},
      {"\n\nABOUT\n\n", {"ABOUT"}},                           // empty lines are never queued
      {"   \nABOUT\n", {"   ", "ABOUT"}},                      // a blank line is
      {"ABOUT\r\nTURN 1,2\r\n", {"ABOUT\r", "TURN 1,2\r"}},   // CR stays until readLine trims it
      {"ABOUT", {"ABOUT"}},                                    // last line without a line feed
      {"a\0b\n\xff\xe9z\n"s, {"a\0b"s, "\xff\xe9z"}},
      {"end\nABOUT\n", {"end"}},                               // the reader stops after END, in any case
      {"eNd\nABOUT\n", {"eNd"}},
      {"END  \nABOUT\n", {"END  ", "ABOUT"}},                  // but only after exactly END
      {"END\r\nABOUT\n", {"END\r", "ABOUT"}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.input), c.lines) << c.input;
}

// The excess is dropped up to the line feed. If it were queued as a line of its own, there would
// be three lines here.
TEST(InputReader, CapsAVeryLongLineAndKeepsTheNext) {
  const std::string longLine(MAX_LINE_BYTES + 100000, 'q');
  const Lines lines = readAll(longLine + "\nabout\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(MAX_LINE_BYTES, 'q'));
  EXPECT_EQ(lines[1], "about");
}

TEST(InputReader, PipeInputIsQueuedAsItArrivesAndEndClosesTheQueue) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto queue = std::make_shared<InputQueue>();
  InputReader reader;
  reader.start(queue, fds[0]);

  ASSERT_EQ(write(fds[1], "ABOUT\n", 6), 6);
  std::string line;
  ASSERT_TRUE(queue->take(line));  // waits for the reader
  EXPECT_EQ(line, "ABOUT");

  ASSERT_EQ(write(fds[1], "par", 3), 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(write(fds[1], "ams\n", 4), 4);
  close(fds[1]);  // end of input
  ASSERT_TRUE(queue->take(line));
  EXPECT_EQ(line, "params");
  EXPECT_FALSE(queue->take(line));  // closed and empty: no waiting
  close(fds[0]);
}

TEST(InputReader, EndClosesTheQueueAtOnceAndAWaitingReaderIsLetGo) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto queue = std::make_shared<InputQueue>();
  {
    InputReader reader;
    reader.start(queue, fds[0]);
  }  // destroyed while the reader waits for input: returns at once
  ASSERT_EQ(write(fds[1], "about\nEND\nabout\n", 16), 16);
  std::string line;
  ASSERT_TRUE(queue->take(line));  // the reader let go still fills the queue it holds
  EXPECT_EQ(line, "about");
  ASSERT_TRUE(queue->take(line));
  EXPECT_EQ(line, "END");
  EXPECT_FALSE(queue->take(line));  // closed with END, the line after it dropped
  close(fds[1]);
  close(fds[0]);
}

TEST(InputQueue, TakeWaitsForAnotherThreadsPush) {
  InputQueue queue;
  std::thread producer([&] {
    // Gives take() time to find the queue empty, so that it really has to wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.push("LATE");
    queue.close();
  });
  std::string line;
  EXPECT_TRUE(queue.take(line));
  EXPECT_EQ(line, "LATE");
  EXPECT_FALSE(queue.take(line));
  // Destroying a thread that is still joinable would end the program.
  producer.join();
}

// The engine's second argument serves as its input, one line per line feed. The empty line is
// returned and logged like the others, so three reads leave three log lines.
TEST(EngineReadLine, TrimsLogsAndReportsTheEndOfInput) {
  test::WorkDirectory dir;
  Engine engine(test::testSearch(), "  about  \n\nturn 7,8", -1);
  Lines lines;
  for (std::string line; engine.readLine(line);) lines.push_back(line);
  EXPECT_EQ(lines, (Lines{"ABOUT", "", "TURN 7,8"}));

  const Lines log = dir.logLines();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].ends_with("[COMMON]: <- : ABOUT")) << log[0];
  EXPECT_TRUE(log[1].ends_with("[COMMON]: <- : ")) << log[1];
  EXPECT_TRUE(log[2].ends_with("[COMMON]: <- : TURN 7,8")) << log[2];
}

// readLine can return the text as typed beside the upper-case form. readLineAsTyped trims but
// keeps the case, which matters where file names are case-sensitive.
TEST(EngineReadLine, APathKeepsItsCaseAndEachLineItsArrivalTime) {
  test::WorkDirectory dir;
  Engine engine(test::testSearch(), "yxsetdatabase\n  /tmp/Renju Openings.DB  ", -1);
  std::string line, typed;
  ASSERT_TRUE(engine.readLine(line, &typed));
  EXPECT_EQ(line, "YXSETDATABASE");
  EXPECT_EQ(typed, "yxsetdatabase");
  // Taken after the read, so the line's arrival cannot be later than this.
  const int64_t before = now();
  EXPECT_GT(engine.lineArrival, 0);
  EXPECT_LE(engine.lineArrival, before);
  ASSERT_TRUE(engine.readLineAsTyped(line));
  EXPECT_EQ(line, "/tmp/Renju Openings.DB");
  EXPECT_TRUE(dir.logLines().back().ends_with("<- : /tmp/Renju Openings.DB")) << dir.logLines().back();
}

}  // namespace
}  // namespace tavlik
