// How protocol text reaches the command thread: the InputQueue of pending
// lines, the reader thread that copies standard input into it, and the
// queuing of the start-up script.
//
// Threads: the reader (or, before it starts, the Engine constructor) is the
// only producer; the command thread is the only consumer. The queue is shared
// through a std::shared_ptr, so a reader left waiting for input may outlive
// the Engine without touching freed memory.
//
// Lines are kept as typed: the command loop upper-cases what it matches
// against command words and keys, while paths and free text keep their case.
// Each line carries the steady-clock millisecond at which it arrived, so a
// move request is timed from the moment its command came in.
//
// End of input: when the reader stops (end of standard input, a read error,
// or after it queued a line that is exactly "END") it closes the queue. Once
// the queue is closed and empty, take() returns false instead of waiting, so
// the command loop and the handlers that read follow-up lines can finish.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tavlik {

// Bytes kept of one input line; the rest of a longer line is dropped, so an
// endless line cannot exhaust memory. Far above any real protocol line.
constexpr size_t MAX_LINE_BYTES = size_t(4) << 20;

class InputQueue {
 public:
  // Appends a line that arrived at `arrival` (steady-clock ms; now when
  // omitted) and wakes the consumer once.
  void push(std::string line, int64_t arrival = -1);

  // No line will arrive any more; wakes the consumer.
  void close();

  // True once close() ran: the reader has nothing left to do but return.
  bool isClosed();

  // Waits for the oldest line and moves it into `line`, its arrival time into
  // `arrival` when given. Returns false, without waiting, once the queue is
  // closed and empty.
  bool take(std::string& line, int64_t* arrival = nullptr);

  // The reader stop mark: set by the reader after "END" and by the Engine when
  // it is destroyed; the reader ends at its next line once it is set.
  void requestStop() { stopMark.store(true); }
  bool stopRequested() const { return stopMark.load(); }

 private:
  std::mutex lock;                  // guards lines and closed
  std::condition_variable notEmpty;
  struct Entry {
    std::string text;
    int64_t arrival;  // steady-clock ms
  };
  std::deque<Entry> lines;          // oldest first
  bool closed = false;
  std::atomic<bool> stopMark{false};
};

// Queues the start-up script: cut at line feeds, each piece
// trimmed and queued even when empty. A script that is blank as a whole
// queues nothing.
void queueScript(InputQueue& queue, std::string_view script);

// The reader thread's body: reads lines from `fd` until end of input, a read
// error, or the stop mark; sets the stop mark on a line that is exactly "END"
// in any case, queues every non-empty line (a final line without a
// line feed included) and closes the queue when it ends.
void readInput(InputQueue& queue, int fd);

// The thread that runs readInput. When it is destroyed after the reader
// closed the queue (END or end of input came), it joins the thread, so that
// the process never ends while that thread is still ending: a thread exiting
// during the process's exit has crashed the Windows build. A reader still
// waiting for input is left to run; the queue it holds stays alive.
class InputReader {
 public:
  InputReader() = default;
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;
  ~InputReader();

  // Starts reading `fd` into `queue`. When no thread can start, the queue is
  // closed: the input has ended.
  void start(std::shared_ptr<InputQueue> queue, int fd);

 private:
  platform::Thread thread_;
  std::shared_ptr<InputQueue> queue_;  // empty: no thread runs
};

}  // namespace tavlik
