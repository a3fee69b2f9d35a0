// EngineProcess: the real engine binary as a child process, for end-to-end
// tests. It starts in a fresh temporary working directory (so its ./log/
// folder lands there), its standard input and output are pipes and its
// standard error goes to a file in that directory. Every wait has a timeout
// and the process is killed when the object goes away, so a test never hangs.
//
// The engine under test is the binary this suite was built with, unless the
// environment names another command: TAVLIK_ENGINE="wine /path/pbrain-tavlik.exe"
// runs the Windows build under Wine (words split at spaces). That build ends
// its lines with CR LF; with TAVLIK_ENGINE_EOL=CRLF the harness expects that,
// takes the CR off every line it returns (output and log) and keeps the raw
// bytes for tests of the line endings themselves.
//
//   EngineProcess engine({"COMMANDS", "START#15"});
//   engine.writeLine("ABOUT");
//   EXPECT_TRUE(engine.expectLine("..."));
//   engine.closeInput();
//   EXPECT_EQ(engine.waitExit(), 0);
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlik::test {

class EngineProcess {
 public:
  using Millis = std::chrono::milliseconds;
  // Generous, for the sanitizer build; a passing test never waits this long.
  static constexpr Millis TIMEOUT{10000};

  // Starts the engine under test (see above) with `arguments`.
  explicit EngineProcess(const std::vector<std::string>& arguments = {});
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // Writes bytes to the engine's standard input (writeLine adds the line
  // feed). Output arriving meanwhile is kept for readLine. False when the
  // engine stopped reading (it has exited) or the timeout passed.
  bool writeRaw(std::string_view bytes, Millis timeout = TIMEOUT);
  bool writeLine(std::string_view line, Millis timeout = TIMEOUT) { return writeRaw(std::string(line) + "\n", timeout); }

  // Ends the engine's standard input.
  void closeInput();

  // The next output line without its line ending; nothing on timeout or when
  // the output has ended.
  std::optional<std::string> readLine(Millis timeout = TIMEOUT);

  // Up to `count` lines; fewer when the output ends or the timeout passes.
  std::vector<std::string> readLines(size_t count, Millis timeout = TIMEOUT);

  // Success when the next line is exactly `expected`.
  testing::AssertionResult expectLine(std::string_view expected, Millis timeout = TIMEOUT);

  // True when no output line arrives within `quiet`.
  bool silentFor(Millis quiet);

  // Waits for the engine to end: its exit status, 128 + the signal number
  // when a signal ended it, nothing on timeout.
  std::optional<int> waitExit(Millis timeout = TIMEOUT);

  // The engine's process id (to signal it or read its /proc entry).
  pid_t processId() const { return pid; }

  // Ends the engine at once with SIGKILL and waits for it.
  void killNow();

  // The temporary working directory.
  const std::string& directory() const { return workDir; }

  // Every log file of the run, oldest first, concatenated (normally one: the
  // day's file) with its line endings as written, its lines without them,
  // and its names.
  std::string logText() const;
  std::vector<std::string> logLines() const;
  std::vector<std::string> logFileNames() const;

  // What the engine wrote to standard error.
  std::string stderrText() const;

  // Every byte the engine wrote to standard output so far, line endings as sent.
  const std::string& rawOutput() const { return received; }

 private:
  // Reads what the engine has written into `pending`; false at end of output.
  bool drainOutput();

  std::string workDir;
  pid_t pid = -1;
  int inputFd = -1;   // our end of the engine's standard input
  int outputFd = -1;  // our end of the engine's standard output
  bool outputEnded = false;
  std::string pending;   // output read but not yet returned
  std::string received;  // all output read
  std::optional<int> exitStatus;
};

// Start-up words for a small transposition table (16 MiB) before `arguments`:
// a test that searches but does not test the table starts the engine with
// them, so that its first search does not clear the default 350 MiB one.
std::vector<std::string> withSmallHash(std::vector<std::string> arguments = {});

// The engine command: TAVLIK_ENGINE's words, or the binary of this build.
std::vector<std::string> engineCommand();

// The line ending the engine under test writes: "\r\n" when
// TAVLIK_ENGINE_EOL=CRLF, else "\n".
std::string_view engineLineEnd();
// Peak memory of a running process, from /proc/<pid>/status (Linux only):
// the peak resident set (VmHWM) and the peak address space (VmPeak), bytes.
struct PeakMemory {
  uint64_t residentBytes = 0;
  uint64_t virtualBytes = 0;
};
std::optional<PeakMemory> peakMemory(pid_t pid);

// Splits text into lines at line feeds (a final line feed ends the last line).
std::vector<std::string> splitLines(std::string_view text);

// A log line is "YYYY-MM-DDTHH:MM:SS.mmm [COMMON]: " and its text. Gives the
// text, or nothing when the line does not have that shape.
std::optional<std::string> logLineText(std::string_view line);

}  // namespace tavlik::test
