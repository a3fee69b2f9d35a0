// The log's background writer: lines handed to it are appended to their day's
// file by a thread of its own, in the order they were handed over, so that a
// slow disk never holds up a reply or the search. On a busy disk one append
// can wait tens of milliseconds for the file system's journal, which is most
// of a short turn.
//
// Each line starts with its date ("YYYY-MM-DD..."), which names its file in
// the log folder. A line that cannot be written is lost silently, as is every
// line beyond QUEUE_LIMIT waiting at once (a disk that stopped answering must
// not take the memory with it).
//
// flush() returns once every line handed over before it is on file. At exit
// finish() writes what is waiting and ends the thread, so that the process
// ends with no thread of its own still running; lines that come later are
// written by push itself. writeAtOnce() is for the fatal path: it writes what
// is waiting and its own line on the calling thread, without waiting for the
// writer.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tavlik {

class LogWriter {
 public:
  static constexpr size_t QUEUE_LIMIT = 100000;

  // The one writer, its thread started on first use.
  static LogWriter& instance();

  // Queues one line ending in its line feed.
  void push(std::string line);

  // Waits until every line queued before the call has been written.
  void flush();

  // Writes every waiting line and ends the thread; runs at exit.
  void finish();

  // Writes the waiting lines, then `line` (ending in its line feed), on the
  // calling thread. Allocates nothing for `line` itself: memory may have run out.
  void writeAtOnce(std::string_view line) noexcept;

 private:
  std::mutex lock_;                    // guards everything below
  std::condition_variable wake_;       // lines waiting
  std::condition_variable written_;    // a batch is on file
  std::vector<std::string> queue_;     // oldest first
  bool writing_ = false;               // the thread holds a batch
  bool threadRunning_ = false;         // false: lines are written by push itself
  bool finishing_ = false;             // finish() asked the thread to end
  platform::Thread thread_;

  LogWriter();
  static void* run(void* self);
  void loop();
};

// Appends `lines` to their files, one open per file in a row of lines.
void appendLogLines(const std::vector<std::string>& lines);

}  // namespace tavlik
