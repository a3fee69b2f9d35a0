// The platform layer's own figures and threads: the process's memory follows
// the pages it touches, and a thread gets the stack size it asks for.
// (Large blocks: search/memory_test.cpp; standard input: protocol/input_test.cpp.)
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavlik {
namespace {

TEST(ProcessMemory, FollowsTouchedPagesAndKeepsThePeak) {
  constexpr uint64_t BYTES = uint64_t(64) << 20;
  const platform::ProcessMemory before = platform::processMemory();
  EXPECT_GT(before.current, 0u);
  EXPECT_GE(before.peak, before.current);

  const platform::MemoryBlock block = platform::allocateLarge(BYTES);
  ASSERT_NE(block.data, nullptr);
  std::memset(block.data, 1, block.size);
  const platform::ProcessMemory touched = platform::processMemory();
  EXPECT_GE(touched.current, before.current + BYTES / 2);
  EXPECT_GE(touched.peak, touched.current);

  platform::freeLarge(block);
  const platform::ProcessMemory after = platform::processMemory();
  EXPECT_LT(after.current, touched.current - BYTES / 2);
  EXPECT_GE(after.peak, before.current + BYTES / 2);
}

// Fills most of a 32 MiB stack: far beyond the usual default (8 MiB on
// Linux, 1 MiB on Windows), so it crashes unless the size was honoured.
void* useDeepStack(void* result) {
  volatile char frame[24 << 20];
  frame[0] = 1;
  frame[sizeof frame / 2] = 2;
  frame[sizeof frame - 1] = 3;
  *static_cast<int*>(result) = frame[0] + frame[sizeof frame / 2] + frame[sizeof frame - 1];
  return nullptr;
}

TEST(PlatformThread, RunsItsEntryOnAStackOfTheSizeAsked) {
  int result = 0;
  platform::Thread thread;
  ASSERT_EQ(thread.start(&useDeepStack, &result, size_t(32) << 20), 0);
  thread.join();
  EXPECT_EQ(result, 6);
}

}  // namespace
}  // namespace tavlik
