#include "protocol/input.h"

#include <algorithm>
#include <cstring>
#include <memory>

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

bool InputQueue::isClosed() {
  std::lock_guard<std::mutex> guard(lock);
  return closed;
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
  const bool end = word == "END";
  if (!line.empty()) queue.push(std::move(line));
  line.clear();
  if (end) {
    // Nothing more is read: closed now, the reader can be joined at once.
    queue.requestStop();
    queue.close();
  }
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

namespace {

constexpr size_t READER_STACK_BYTES = size_t(256) << 10;  // the 64 KB buffer and little else

// What the reader thread owns: its own share of the queue, so that a reader
// left running keeps the queue alive.
struct ReaderJob {
  std::shared_ptr<InputQueue> queue;
  int fd;
};

void* runReader(void* argument) {
  const std::unique_ptr<ReaderJob> job(static_cast<ReaderJob*>(argument));
  readInput(*job->queue, job->fd);
  return nullptr;
}

}  // namespace

void InputReader::start(std::shared_ptr<InputQueue> queue, int fd) {
  auto* job = new ReaderJob{queue, fd};
  if (thread_.start(&runReader, job, READER_STACK_BYTES) != 0) {
    delete job;
    queue->close();
    return;
  }
  queue_ = std::move(queue);
}

InputReader::~InputReader() {
  if (!queue_) return;
  if (queue_->isClosed())
    thread_.join();
  else
    thread_.detach();
}

}  // namespace tavlik
