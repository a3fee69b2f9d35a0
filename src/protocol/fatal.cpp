#include "protocol/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "protocol/output.h"

namespace tavlik {

namespace {

// Builds its line in a fixed buffer: the handler may run because memory ran out.
[[noreturn]] void terminateFatally() noexcept {
  char line[512] = "FATAL internal error";
  try {
    if (std::exception_ptr pending = std::current_exception()) std::rethrow_exception(pending);
  } catch (const std::exception& e) {
    std::snprintf(line, sizeof line, "FATAL internal error: %s", e.what());
  } catch (...) {
    std::snprintf(line, sizeof line, "FATAL internal error: unknown exception");
  }
  std::fprintf(stderr, "%s\n", line);
  std::fflush(stderr);
  Logger::writeFatal(line);
  std::_Exit(FATAL_EXIT_STATUS);
}

}  // namespace

void installTerminationHandler() { std::set_terminate(terminateFatally); }

}  // namespace tavlik
