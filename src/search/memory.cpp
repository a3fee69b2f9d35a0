/*
 * Holds large platform allocations in handles with a single owner, and judges from available
 * memory whether a planned size fits.
 */
#include "search/memory.h"

#include "platform/platform.h"

namespace tavlik {

namespace {

constexpr uint64_t MEMORY_MARGIN = 64ull << 20;

}  // namespace

LargeBlock::~LargeBlock() { release(); }

// Emptying the source keeps its destructor from freeing the block a second time.
LargeBlock::LargeBlock(LargeBlock&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
  if (this != &other) {
    release();
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

LargeBlock LargeBlock::allocate(uint64_t bytes) {
  const platform::MemoryBlock memory = platform::allocateLarge(bytes);
  LargeBlock block;
  block.data_ = memory.data;
  // Keeps the size the platform reports, not the one requested, because release() passes it back
  // to freeLarge.
  block.size_ = memory.size;
  return block;
}

void LargeBlock::release() {
  platform::freeLarge({data_, size_});
  data_ = nullptr;
  size_ = 0;
}

uint64_t processVirtualBytes() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return 0;  // the sanitizers' shadow reservations would swamp the count
#endif
  return platform::processMemory().reserved;
}

void limitAllocatorArenas() { platform::limitAllocatorArenas(); }

uint64_t availableMemory() { return platform::availableMemory(); }

bool memoryCanHold(uint64_t bytes) {
  const uint64_t available = availableMemory();
  // The first test keeps the unsigned subtraction from wrapping. With 100 MiB available, up to 36
  // MiB fits; with 64 MiB or less, even 0 bytes is refused.
  return available > MEMORY_MARGIN && bytes <= available - MEMORY_MARGIN;
}

}  // namespace tavlik
