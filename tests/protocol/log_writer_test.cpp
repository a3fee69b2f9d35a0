/*
 * Checks how log lines reach their files. appendLogLines sorts finished lines into one file per
 * date, Logger::write takes lines from several threads at once, and writeFatal adds its line
 * behind those already queued. Reading through logLines() flushes first, so the tests compare
 * complete files.
 */
#include "protocol/log_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "protocol/capture.h"
#include "protocol/output.h"
#include "support/engine_process.h"

namespace tavlik {
namespace {

using Lines = std::vector<std::string>;

// A missing file reads as an empty string, so it shows up as a failed comparison.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first ten characters choose the file, so line d still goes to the 13th although a line of
// the 14th came before it. "short" has no date and lands in neither file.
TEST(LogWriter, EachLineGoesToTheFileOfItsOwnDate) {
  test::WorkDirectory dir;
  appendLogLines({"2026-12-13T23:59:59.998 a\n", "2026-12-13T23:59:59.999 b\n", "2026-12-14T00:00:00.000 c\n",
                  "2026-12-13T23:59:59.999 d\n", "short\n"});
  EXPECT_EQ(readFile("log/2026-12-13.txt"),
            "2026-12-13T23:59:59.998 a\n2026-12-13T23:59:59.999 b\n2026-12-13T23:59:59.999 d\n");
  EXPECT_EQ(readFile("log/2026-12-14.txt"), "2026-12-14T00:00:00.000 c\n");
}

TEST(LogWriter, LinesOfManyThreadsAllArriveEachThreadsInOrder) {
  test::WorkDirectory dir;
  constexpr int THREADS = 4, PER_THREAD = 2000;
  std::vector<std::thread> writers;
  for (int t = 0; t < THREADS; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < PER_THREAD; ++i) Logger::write(std::to_string(t) + " " + std::to_string(i));
    });
  for (std::thread& writer : writers) writer.join();

  // The number due next from each thread. Threads may mix, but each must count 0, 1, 2; together
  // with the total of 8000 this rules out lost and doubled lines.
  std::vector<int> next(THREADS, 0);
  const Lines lines = dir.logLines();  // flushes first
  ASSERT_EQ(lines.size(), size_t(THREADS * PER_THREAD));
  for (const std::string& line : lines) {
    const std::string text = test::logLineText(line).value_or("");
    const size_t space = text.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    const int t = std::stoi(text.substr(0, space)), i = std::stoi(text.substr(space + 1));
    ASSERT_EQ(i, next[t]) << "thread " << t << " out of order";
    ++next[t];
  }
}

TEST(LogWriter, FatalLineComesAfterEveryQueuedLine) {
  test::WorkDirectory dir;
  for (int i = 0; i < 100; ++i) Logger::write("queued " + std::to_string(i));
  Logger::writeFatal("FATAL last words");
  const Lines lines = dir.logLines();
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_TRUE(lines.back().ends_with(": FATAL last words")) << lines.back();
}

}  // namespace
}  // namespace tavlik
