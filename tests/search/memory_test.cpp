/*
 * Checks that a large allocation is zeroed, aligned and usable over its whole reported size, that
 * a refused request shows up as an empty block, and that a block has one owner at a time.
 */
#include "search/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace tavlik {
namespace {

TEST(LargeBlock, ZeroedAndAligned) {
  struct Case {
    uint64_t bytes, alignment;
  } cases[] = {{1, 4096}, {8192, 4096}, {3u << 20, 2u << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bytes " << c.bytes);
    LargeBlock block = LargeBlock::allocate(c.bytes);
    ASSERT_FALSE(block.empty());
    EXPECT_GE(block.size(), c.bytes);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data()) % c.alignment, 0u);
    const auto* p = static_cast<const uint8_t*>(block.data());
    // A stride just under 4096 reads at least one byte in each 4 KiB page, at shifting offsets,
    // without scanning every byte.
    for (uint64_t i = 0; i < block.size(); i += 4093) ASSERT_EQ(p[i], 0) << i;
    std::memset(block.data(), 0xFF, block.size());  // the whole size is usable
  }
}

TEST(LargeBlock, EmptyForNothingOrTooMuch) {
  EXPECT_TRUE(LargeBlock::allocate(0).empty());
  // Rounding 2^64 - 1 up to a page would wrap to 0, so a tiny block must not come back.
  EXPECT_TRUE(LargeBlock::allocate(~uint64_t(0)).empty());
}

TEST(LargeBlock, MoveTransfersOwnership) {
  LargeBlock a = LargeBlock::allocate(4096);
  void* data = a.data();
  LargeBlock b = std::move(a);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(b.data(), data);
  a = LargeBlock::allocate(4096);
  b = std::move(a);  // frees the first block
  EXPECT_NE(b.data(), nullptr);
  b.release();
  EXPECT_TRUE(b.empty());
}

TEST(MachineMemory, ModestRequestsFitHugeOnesDoNot) {
  EXPECT_GT(availableMemory(), uint64_t(128) << 20);
  EXPECT_TRUE(memoryCanHold(1 << 20));
  EXPECT_FALSE(memoryCanHold(uint64_t(1) << 60));
}

}  // namespace
}  // namespace tavlik
