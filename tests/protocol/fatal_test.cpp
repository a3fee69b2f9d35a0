#include "protocol/fatal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "protocol/capture.h"
#include "protocol/output.h"

namespace tavlik {
namespace {

// An exception escaping a thread reaches the handler, which reports it on
// standard error and in the log and ends the process with a failure status.
TEST(TerminationHandler, UncaughtExceptionEndsWithAFailureStatus) {
  // The default ("fast") death test forks here, so the child writes its log
  // into this test's directory. The log's writer thread is brought up and
  // idle first: a fork while a thread is starting can leave the child stuck.
  test::WorkDirectory dir;
  Logger::write("before");
  Logger::flush();
  EXPECT_EXIT(
      {
        installTerminationHandler();
        std::thread([] { throw std::runtime_error("queue broken"); }).join();
      },
      testing::ExitedWithCode(FATAL_EXIT_STATUS), "FATAL internal error: queue broken");
  const std::vector<std::string> log = dir.logLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[1].ends_with("[COMMON]: FATAL internal error: queue broken")) << log[1];
  EXPECT_NE(FATAL_EXIT_STATUS, 0);
  EXPECT_NE(FATAL_EXIT_STATUS, 1);
}

}  // namespace
}  // namespace tavlik
