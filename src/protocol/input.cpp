/*
 * Moves text lines from a producer to a blocking consumer through a mutex-guarded queue. readInput
 * cuts raw chunks into lines and passes them to deliverLine, which queues them and tells it when
 * to stop; queueScript pushes its pieces directly. Closing the queue matters as much as filling
 * it: without it, take would wait forever once the lines ran out.
 */
#include "protocol/input.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/platform.h"
#include "protocol/parse.h"
#include "search/timeman.h"

namespace tavlik {

void InputQueue::push(std::string line, int64_t arrival) {
  if (arrival < 0) arrival = now();
  {
    std::lock_guard<std::mutex> guard(lock);
    lines.push_back({std::move(line), arrival});
  }
  notEmpty.notify_one();
}

void InputQueue::close() {
  {
    std::lock_guard<std::mutex> guard(lock);
    closed = true;
  }
  notEmpty.notify_all();
}

bool InputQueue::take(std::string& line, int64_t* arrival) {
  std::unique_lock<std::mutex> guard(lock);
  notEmpty.wait(guard, [this] { return !lines.empty() || closed; });
  // Close also ends the wait, but lines queued before it are still handed out first.
  if (lines.empty()) return false;
  line = std::move(lines.front().text);
  if (arrival) *arrival = lines.front().arrival;
  lines.pop_front();
  return true;
}

void queueScript(InputQueue& queue, std::string_view script) {
  const std::string text = trimBlanks(script);
  if (text.empty()) return;
  std::string_view rest = text;
  // The text "a\n\nb" queues "a" and "" here, then "b" after the loop.
  for (size_t feed = rest.find('\n'); feed != std::string_view::npos; feed = rest.find('\n')) {
    queue.push(trimBlanks(rest.substr(0, feed)));
    rest.remove_prefix(feed + 1);
  }
  queue.push(trimBlanks(rest));
}

namespace {

// Queues one complete input line; true when the reader must stop after it.
bool deliverLine(InputQueue& queue, std::string& line) {
  std::string word = line.size() == 3 ? line : std::string();
  upperCase(word);
  // Marked before the push, so the stop is already visible when the consumer takes this line.
  if (word == "END") queue.requestStop();
  if (!line.empty()) queue.push(std::move(line));
  line.clear();
  return queue.stopRequested();
}

}  // namespace

void readInput(InputQueue& queue, int fd) {
  char buffer[1 << 16];
  std::string line;
  bool stopped = queue.stopRequested();
  while (!stopped) {
    const ptrdiff_t count = platform::readInput(fd, buffer, sizeof buffer);
    if (count <= 0) {
      // End of input or a read error: a last line without a line feed still counts.
      if (!line.empty()) deliverLine(queue, line);
      break;
    }
    const char* p = buffer;
    const char* end = buffer + count;
    while (p < end && !stopped) {
      const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
      const char* pieceEnd = feed ? feed : end;
      // A line split over several reads grows here until its line feed. Its size never passes the
      // cap, so the subtraction cannot wrap; at the cap nothing more is appended.
      line.append(p, std::min(size_t(pieceEnd - p), MAX_LINE_BYTES - line.size()));
      if (!feed) break;
      stopped = deliverLine(queue, line);
      p = feed + 1;
    }
  }
  queue.close();
}

void startInputReader(std::shared_ptr<InputQueue> queue, int fd) {
  std::thread([queue, fd] { readInput(*queue, fd); }).detach();
}

}  // namespace tavlik
