/*
 * Runs the engine as a child process behind two pipes and reads back what it prints, logs and
 * reports at exit. Output is taken in by one routine, which readers, writers and the exit wait all
 * call, so an engine with much to say is not stuck on a full pipe while a test does something
 * else. Bytes land in a buffer that is consumed line by line and in a second one that keeps
 * everything. The exit status is stored once the child has been reaped, and from then on its
 * process id is no longer signalled or waited for.
 */
#include "support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tavlik::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Clamped at 0 because poll takes a negative timeout as "wait for ever". With 0 left, poll still
// reports what is ready at that moment.
int millisLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return int(std::max<long long>(left, 0));
}

// A file that cannot be opened gives an empty string. Binary mode keeps the line endings as they
// are on disk.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// 16384 is in KiB: 16384 x 1024 bytes = 16 MiB.
std::vector<std::string> withSmallHash(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"HASH_SIZE", "16384"});
  return arguments;
}

// Words are split at white space with no quoting, so a path containing a space becomes two words.
// A variable that is set but blank counts as unset.
std::vector<std::string> engineCommand() {
  std::vector<std::string> words;
  if (const char* command = std::getenv("TAVLIK_ENGINE")) {
    std::istringstream in(command);
    for (std::string word; in >> word;) words.push_back(word);
  }
  if (words.empty()) words.push_back(TAVLIK_BINARY);
  return words;
}

std::string_view engineLineEnd() {
  const char* eol = std::getenv("TAVLIK_ENGINE_EOL");
  return eol && std::string_view(eol) == "CRLF" ? "\r\n" : "\n";
}

namespace {

// A line as the engine wrote it, without the CR of its CR LF.
std::string withoutLineEnd(std::string_view line) {
  // Without the CRLF setting a CR stays in the line, so an unexpected one shows up in comparisons.
  if (engineLineEnd() == "\r\n" && line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

// The kernel gives these figures in kB: "VmHWM: 2048 kB" becomes 2048 x 1024 = 2097152 bytes. The
// prefixes 6 and 7 are the lengths of the two labels, and strtoull skips the blanks after them. If
// the process is gone the file does not open, both values stay 0 and the result is empty.
std::optional<PeakMemory> peakMemory(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  PeakMemory peak;
  auto kib = [&](size_t prefix) { return std::strtoull(line.c_str() + prefix, nullptr, 10) * 1024; };
  while (std::getline(in, line)) {
    if (line.starts_with("VmHWM:")) peak.residentBytes = kib(6);
    if (line.starts_with("VmPeak:")) peak.virtualBytes = kib(7);
  }
  if (peak.residentBytes == 0 || peak.virtualBytes == 0) return std::nullopt;
  return peak;
}

// "a\n\nb\n" gives "a", "" and "b": empty lines inside the text are kept, and empty text gives no
// lines.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t feed = text.find('\n');
    lines.emplace_back(text.substr(0, feed));
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  return lines;
}

// The shape is 34 characters long. A line of just those 34 gives an empty string, which differs
// from the empty optional of a mismatch.
std::optional<std::string> logLineText(std::string_view line) {
  // 'D' stands for a decimal digit; every other character must match itself.
  constexpr std::string_view SHAPE = "DDDD-DD-DDTDD:DD:DD.DDD [COMMON]: ";
  if (line.size() < SHAPE.size()) return std::nullopt;
  for (size_t i = 0; i < SHAPE.size(); ++i) {
    const bool ok = SHAPE[i] == 'D' ? line[i] >= '0' && line[i] <= '9' : line[i] == SHAPE[i];
    if (!ok) return std::nullopt;
  }
  return std::string(line.substr(SHAPE.size()));
}

EngineProcess::EngineProcess(const std::vector<std::string>& arguments) {
  // Writing to an engine that has exited must fail, not kill the test.
  signal(SIGPIPE, SIG_IGN);

  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char dirTemplate[] = "/tmp/tavlik-e2e-XXXXXX";
  if (!mkdtemp(dirTemplate)) throw std::runtime_error("mkdtemp failed");
  workDir = dirTemplate;

  int toEngine[2], fromEngine[2];
  // Close-on-exec keeps the parent's pipe ends out of the engine. If it held a copy of its own
  // input's write end, closeInput would never give it an end of file. The copies dup2 makes on 0,
  // 1 and 2 do not carry the flag.
  if (pipe2(toEngine, O_CLOEXEC) != 0 || pipe2(fromEngine, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string errorPath = workDir + "/stderr.txt";
  const int errorFd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

  // Everything the child needs is prepared before fork.
  std::vector<std::string> command = engineCommand();
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of `command`, which must not change from here until exec.
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid = fork();
  if (pid == 0) {
    // The directory changes before exec, so a relative path in the command is resolved from
    // workDir. Exit status 126 means this step failed, 127 that the program could not be started.
    if (chdir(workDir.c_str()) != 0) _exit(126);
    dup2(toEngine[0], 0);
    dup2(fromEngine[1], 1);
    if (errorFd >= 0) dup2(errorFd, 2);
    // A stopped process whose process group becomes orphaned gets SIGHUP from
    // the kernel; under ctest that ended the engine a test had suspended (exit
    // status 129). The engine talks over pipes, so a hang-up means nothing here.
    signal(SIGHUP, SIG_IGN);
    // Ignored signals stay ignored across exec, which is how the SIGHUP setting reaches the
    // engine.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent drops the child's ends. While it held the write end of the output pipe, read would
  // never report the end of output.
  close(toEngine[0]);
  close(fromEngine[1]);
  if (errorFd >= 0) close(errorFd);
  inputFd = toEngine[1];
  outputFd = fromEngine[0];
  // poll only promises room for some bytes; a blocking write of a larger block could outlast the
  // timeout.
  fcntl(inputFd, F_SETFL, O_NONBLOCK);
  if (pid < 0) throw std::runtime_error("fork failed");
}

EngineProcess::~EngineProcess() {
  // Once exitStatus is set the child has been reaped and its id may belong to another process.
  if (pid > 0 && !exitStatus) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (inputFd >= 0) close(inputFd);
  if (outputFd >= 0) close(outputFd);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(workDir, ignored);
}

void EngineProcess::killNow() {
  if (pid <= 0 || exitStatus) return;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // Normally 128 + 9 = 137; an engine that had already ended by itself keeps its own status.
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// outputFd is blocking, so callers poll first. An interrupted read returns true with nothing
// added, and the caller simply tries again.
bool EngineProcess::drainOutput() {
  char buffer[1 << 16];
  const ssize_t count = read(outputFd, buffer, sizeof buffer);
  if (count > 0) {
    pending.append(buffer, size_t(count));
    received.append(buffer, size_t(count));
    return true;
  }
  if (count < 0 && errno == EINTR) return true;
  outputEnded = true;
  return false;
}

bool EngineProcess::writeRaw(std::string_view bytes, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!bytes.empty()) {
    if (inputFd < 0) return false;
    // Keep reading while writing: an engine blocked on a full output pipe
    // would otherwise never take more input.
    pollfd fds[2] = {{inputFd, POLLOUT, 0}, {outputFd, short(outputEnded ? 0 : POLLIN), 0}};
    const int ready = poll(fds, 2, millisLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // Output is taken before the input pipe is checked for errors, so the last words of an exiting
    // engine are kept.
    if (fds[1].revents & (POLLIN | POLLHUP)) drainOutput();
    if (fds[0].revents & (POLLERR | POLLHUP)) return false;
    if (fds[0].revents & POLLOUT) {
      const ssize_t written = write(inputFd, bytes.data(), bytes.size());
      if (written < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (written < 0) return false;
      // A write may take only a part: of 100000 bytes, 65536 accepted leave 34464 for the next
      // round.
      bytes.remove_prefix(size_t(written));
    }
  }
  return true;
}

void EngineProcess::closeInput() {
  if (inputFd >= 0) close(inputFd);
  // -1 makes later writes return false and keeps the destructor from closing the descriptor twice.
  inputFd = -1;
}

std::optional<std::string> EngineProcess::readLine(Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    // Buffered lines come first, so they are returned even with a zero timeout or after the output
    // has ended.
    const size_t feed = pending.find('\n');
    if (feed != std::string::npos) {
      std::string line = withoutLineEnd(std::string_view(pending).substr(0, feed));
      pending.erase(0, feed + 1);
      return line;
    }
    // Text after the last line feed is not returned as a line; it remains visible in rawOutput.
    if (outputEnded) return std::nullopt;
    pollfd fd = {outputFd, POLLIN, 0};
    const int ready = poll(&fd, 1, millisLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    drainOutput();
  }
}

std::vector<std::string> EngineProcess::readLines(size_t count, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  std::vector<std::string> lines;
  while (lines.size() < count) {
    // All lines share one deadline instead of getting a full timeout each.
    std::optional<std::string> line = readLine(Millis(millisLeft(deadline)));
    if (!line) break;
    lines.push_back(std::move(*line));
  }
  return lines;
}

// The line is consumed whether it matches or not.
testing::AssertionResult EngineProcess::expectLine(std::string_view expected, Millis timeout) {
  const std::optional<std::string> line = readLine(timeout);
  if (!line) return testing::AssertionFailure() << "no line (expected \"" << expected << "\")";
  if (*line != expected)
    return testing::AssertionFailure() << "got \"" << line->substr(0, 200) << "\", expected \"" << expected << "\"";
  return testing::AssertionSuccess();
}

// A line that does arrive is consumed. Output that has ended counts as silence.
bool EngineProcess::silentFor(Millis quiet) { return !readLine(quiet).has_value(); }

std::optional<int> EngineProcess::waitExit(Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!exitStatus) {
    int status = 0;
    // WNOHANG returns at once, so the loop can go on draining output. The check comes before the
    // deadline test, so even a zero timeout looks once.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (Clock::now() >= deadline) break;
    // Keep taking output so that an engine writing a long reply can finish.
    pollfd fd = {outputFd, short(outputEnded ? 0 : POLLIN), 0};
    if (poll(&fd, 1, 5) > 0 && (fd.revents & (POLLIN | POLLHUP))) drainOutput();
  }
  return exitStatus;
}

std::vector<std::string> EngineProcess::logFileNames() const {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code overload a missing log directory gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(workDir + "/log", error))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string EngineProcess::logText() const {
  std::string text;
  for (const std::string& name : logFileNames()) text += readFile(workDir + "/log/" + name);
  return text;
}

std::vector<std::string> EngineProcess::logLines() const {
  std::vector<std::string> lines = splitLines(logText());
  for (std::string& line : lines) line = withoutLineEnd(line);
  return lines;
}

std::string EngineProcess::stderrText() const { return readFile(workDir + "/stderr.txt"); }

}  // namespace tavlik::test
