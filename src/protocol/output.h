// The output channel: reply lines on standard output and the dated log file
// that records every line received and sent.
//
// Log file: "./log/YYYY-MM-DD.txt" by local date, the date read as each line
// is written (a run past midnight goes on in the next day's file). Log line:
//
//   YYYY-MM-DDTHH:MM:SS.mmm [COMMON]: <mark> : <text>
//
// with the marks "<-" (a line taken from the input queue), "->" (a line sent)
// and "bestmove" (the search's final choice). Lines are formatted on the
// calling thread and written by the log's background writer (log_writer.h);
// a line that cannot be written is lost silently. The Windows build writes
// it in text mode, so its lines end in CR LF there.
//
// Threads: every function here may be called from any thread. printLine holds
// one lock for the whole line, so lines from two threads never interleave;
// log lines are queued in the order they are handed over, after formatting,
// so lines of two threads may reach the file out of timestamp order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlik {

class Logger {
 public:
  static constexpr const char* FOLDER = "./log/";
  // One log line, timestamp included, is built in this many bytes; text
  // beyond them is dropped (the line still ends with its line feed).
  static constexpr size_t LINE_BYTES = 1124;

  // Creates the log folder if it is missing; a failure is ignored.
  static void createFolder();

  // Queues one line with the current timestamp and `text` for the file.
  static void write(std::string_view text);

  // Returns once every line queued before it is on file.
  static void flush();

  // Writes the queued lines and one line of `text` on the calling thread,
  // for the last words of a failing process.
  static void writeFatal(std::string_view text) noexcept;

  // Builds the log line of `text` in `line` (line feed included, then a
  // terminator) and returns its length.
  static size_t format(std::string_view text, char (&line)[LINE_BYTES]);

  // The name of today's log file, e.g. "./log/2024-05-01.txt".
  static std::string fileName();
};

// Logs mark + " : " + text.
void logExchange(std::string_view mark, std::string_view text);

// Writes text, a line feed and a flush to standard output as one unit
// (standard output is in text mode on Windows: the line ends in CR LF there).
void printLine(std::string_view text);

}  // namespace tavlik
