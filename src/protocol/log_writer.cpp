#include "protocol/log_writer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "protocol/output.h"

namespace tavlik {

namespace {

constexpr size_t DATE_CHARS = 10;  // "YYYY-MM-DD"
constexpr size_t WRITER_STACK_BYTES = size_t(256) << 10;

// Appends `size` bytes to the file named by the date the bytes start with.
void appendToDaysFile(const char* bytes, size_t size) {
  if (size < DATE_CHARS) return;
  char path[64];
  std::snprintf(path, sizeof path, "%s%.*s.txt", Logger::FOLDER, int(DATE_CHARS), bytes);
  platform::appendToFile(path, bytes, size);
}

}  // namespace

void appendLogLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (size_t i = 0; i < lines.size(); ++i) {
    bytes += lines[i];
    const bool fileEnds = i + 1 == lines.size() || lines[i + 1].compare(0, DATE_CHARS, lines[i], 0, DATE_CHARS) != 0;
    if (!fileEnds) continue;
    appendToDaysFile(bytes.data(), bytes.size());
    bytes.clear();
  }
}

LogWriter& LogWriter::instance() {
  // Never destroyed: threads still logging while the process ends find it alive.
  static LogWriter* writer = new LogWriter();
  return *writer;
}

LogWriter::LogWriter() {
  threadRunning_ = thread_.start(&LogWriter::run, this, WRITER_STACK_BYTES) == 0;
  if (threadRunning_) std::atexit([] { instance().finish(); });
}

void* LogWriter::run(void* self) {
  static_cast<LogWriter*>(self)->loop();
  return nullptr;
}

void LogWriter::loop() {
  std::vector<std::string> batch;
  std::unique_lock<std::mutex> guard(lock_);
  while (true) {
    wake_.wait(guard, [&] { return !queue_.empty() || finishing_; });
    if (queue_.empty()) return;  // finishing, and everything is on file
    batch.swap(queue_);
    writing_ = true;
    guard.unlock();
    appendLogLines(batch);
    batch.clear();
    guard.lock();
    writing_ = false;
    written_.notify_all();
  }
}

void LogWriter::push(std::string line) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (threadRunning_ && !finishing_) {
      if (queue_.size() < QUEUE_LIMIT) queue_.push_back(std::move(line));
      wake_.notify_one();
      return;
    }
  }
  appendLogLines({std::move(line)});
}

void LogWriter::flush() {
  std::unique_lock<std::mutex> guard(lock_);
  written_.wait(guard, [&] { return queue_.empty() && !writing_; });
}

void LogWriter::finish() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!threadRunning_ || finishing_) return;
    finishing_ = true;
  }
  wake_.notify_one();
  thread_.join();
  std::lock_guard<std::mutex> guard(lock_);
  threadRunning_ = false;
}

void LogWriter::writeAtOnce(std::string_view line) noexcept {
  try {
    // Lets the writer finish the batch it holds, so the lines stay in order.
    // The lock may be held by the thread that failed: wait only a little.
    std::vector<std::string> waiting;
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (lock_.try_lock()) {
        const bool idle = !writing_;
        if (idle) waiting.swap(queue_);
        lock_.unlock();
        if (idle) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    appendLogLines(waiting);
  } catch (...) {
    // Out of memory: the waiting lines are lost, the line itself is still written.
  }
  appendToDaysFile(line.data(), line.size());
}

}  // namespace tavlik
