/*
 * Turns replies and log texts into finished lines and sends them to standard output and the log.
 * The Engine's reply shapes all end in send, which logs the text through logExchange and then
 * prints it with printLine. Log texts get a timestamp prefix in format and go to LogWriter, either
 * queued by write or written on the calling thread by writeFatal.
 */
#include "protocol/output.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/platform.h"
#include "protocol/engine.h"
#include "protocol/log_writer.h"

namespace tavlik {

namespace {

// Built on first call, so it is ready even for output during static initialisation.
std::mutex& stdoutLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void Logger::createFolder() {
  // Passing an error code keeps a failure from throwing; the result is ignored.
  std::error_code error;
  if (!std::filesystem::is_directory(FOLDER, error)) std::filesystem::create_directory(FOLDER, error);
}

std::string Logger::fileName() {
  const std::tm today = platform::localTime(std::time(nullptr));
  char name[64];
  std::snprintf(name, sizeof name, "%s%04d-%02d-%02d.txt", FOLDER, today.tm_year + 1900, today.tm_mon + 1,
                today.tm_mday);
  return name;
}

size_t Logger::format(std::string_view text, char (&line)[LINE_BYTES]) {
  using namespace std::chrono;
  // One clock reading supplies both the calendar second and the milliseconds, so they cannot
  // disagree: 1999 ms gives second 1 and ".999".
  const int64_t nowMillis = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::tm calendar = platform::localTime(std::time_t(nowMillis / 1000));

  size_t length = std::strftime(line, LINE_BYTES, "%Y-%m-%dT%H:%M:%S", &calendar);
  length += size_t(std::snprintf(line + length, LINE_BYTES - length, ".%03u [%s]: ",
                                 unsigned(nowMillis % 1000), "COMMON"));
  // Room for the text, keeping the line feed and the terminator of the buffer.
  const size_t room = LINE_BYTES - 2 - length;
  // With a four-digit year the prefix takes 34 bytes, so text beyond LINE_BYTES - 36 bytes is cut.
  const size_t kept = std::min(text.size(), room);
  std::memcpy(line + length, text.data(), kept);
  length += kept;
  line[length++] = '\n';
  line[length] = '\0';
  // Counts the line feed but not the terminator.
  return length;
}

void Logger::write(std::string_view text) {
  char line[LINE_BYTES];
  const size_t length = format(text, line);
  // The queue needs its own copy, because the stack buffer is gone when this returns.
  LogWriter::instance().push(std::string(line, length));
}

void Logger::flush() { LogWriter::instance().flush(); }

void Logger::writeFatal(std::string_view text) noexcept {
  char line[LINE_BYTES];
  const size_t length = format(text, line);
  LogWriter::instance().writeAtOnce(std::string_view(line, length));
}

void logExchange(std::string_view mark, std::string_view text) {
  std::string entry;
  entry.reserve(mark.size() + 3 + text.size());
  entry.append(mark).append(" : ").append(text);
  Logger::write(entry);
}

void printLine(std::string_view text) {
  // Held across text, line feed and flush, so lines from different threads cannot mix.
  std::lock_guard<std::mutex> guard(stdoutLock());
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  // Output to a pipe is usually block-buffered; without the flush a reply could sit here while the
  // front end waits for it.
  std::fflush(stdout);
}

// --- The Engine's reply shapes --------------------------------------------

void Engine::send(std::string_view text) {
  logExchange("->", text);
  printLine(text);
}

void Engine::sendMessage(std::string_view text) { sendJoined("MESSAGE ", text); }

void Engine::sendJoined(std::string_view a, std::string_view b) {
  std::string line;
  line.reserve(a.size() + b.size());
  line.append(a).append(b);
  send(line);
}

void Engine::sendPoint(int x, int y) { send(std::to_string(x) + "," + std::to_string(y)); }

// The prefix brings the opening bracket: "ERROR my move [" with 3 and 20 gives "ERROR my move
// [3,20]".
void Engine::sendMoveError(std::string_view prefix, int64_t x, int64_t y) {
  send(std::string(prefix) + std::to_string(x) + "," + std::to_string(y) + "]");
}

void Engine::sendTakebackError(int x, int y, int64_t content) {
  send("ERROR takeback move [" + std::to_string(x) + "," + std::to_string(y) + "] = " + std::to_string(content));
}

// No space is put between text and the first number, so the caller's text must end with its own
// separator.
void Engine::sendMessagePoint(std::string_view text, int64_t a, int64_t b) {
  send("MESSAGE " + std::string(text) + std::to_string(a) + "," + std::to_string(b));
}

void Engine::sendHashSize(uint64_t bytes) { send("MESSAGE INFO HASH_SIZE " + std::to_string(bytes)); }

void Engine::sendMessageArrow(std::string_view text, std::string_view a, std::string_view b) {
  send("MESSAGE " + std::string(text) + std::string(a) + " -> " + std::string(b));
}

}  // namespace tavlik
