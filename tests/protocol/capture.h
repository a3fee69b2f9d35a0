// Helpers for tests of code that prints replies and writes the log:
// WorkDirectory moves the test into a fresh temporary directory (so ./log/
// lands there) and back; captureOutput runs a function with standard output
// redirected and returns the lines it printed. Assertions belong outside the
// captured function, since test failures are printed on standard output too.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavlik::test {

class WorkDirectory {
 public:
  WorkDirectory();   // creates a temporary directory and enters it
  ~WorkDirectory();  // returns to the previous directory and removes it
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  const std::string& path() const { return dir; }
  // Every log file's lines, files in name order.
  std::vector<std::string> logLines() const;

 private:
  std::string dir;
  std::string previous;
};

// The lines `action` writes to standard output.
std::vector<std::string> captureOutput(const std::function<void()>& action);

}  // namespace tavlik::test
