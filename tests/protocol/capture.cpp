/*
 * Isolates a test's side effects: one helper moves the process into a temporary directory, the
 * other points file descriptor 1 at a temporary file. Both change state of the whole process and
 * undo it in a destructor, and both flush buffered text before each switch so that it lands on the
 * right side.
 */
#include "protocol/capture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "protocol/output.h"
#include "support/engine_process.h"

namespace tavlik::test {

namespace fs = std::filesystem;

WorkDirectory::WorkDirectory() {
  char dirTemplate[] = "/tmp/tavlik-unit-XXXXXX";
  if (!mkdtemp(dirTemplate)) throw std::runtime_error("mkdtemp failed");
  dir = dirTemplate;
  previous = fs::current_path().string();
  Logger::flush();  // lines of earlier tests go to their own folders
  fs::current_path(dir);
  fs::create_directory("log");
}

WorkDirectory::~WorkDirectory() {
  // With an error code, a failed clean-up cannot throw from the destructor. The directory is left
  // before it is removed.
  std::error_code ignored;
  Logger::flush();
  fs::current_path(previous, ignored);
  fs::remove_all(dir, ignored);
}

std::vector<std::string> WorkDirectory::logLines() const {
  Logger::flush();
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir + "/log", error)) files.push_back(entry.path());
  // Directory iteration has no fixed order, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::string text;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return splitLines(text);
}

std::vector<std::string> captureOutput(const std::function<void()>& action) {
  std::FILE* sink = std::tmpfile();
  if (!sink) throw std::runtime_error("tmpfile failed");
  {
    // Restores standard output even when the action throws.
    struct Redirect {
      int saved;
      explicit Redirect(int to) : saved((std::fflush(stdout), dup(STDOUT_FILENO))) { dup2(to, STDOUT_FILENO); }
      ~Redirect() {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
      }
    } redirect(fileno(sink));
    action();
  }

  std::string text;
  // The redirected descriptor shares its file offset with the sink, which therefore stands at the
  // end of the output.
  std::rewind(sink);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;) text.append(buffer, n);
  std::fclose(sink);
  return splitLines(text);
}

}  // namespace tavlik::test
