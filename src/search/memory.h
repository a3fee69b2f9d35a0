// Large zeroed memory blocks for the transposition table, and how much memory
// the machine can still provide.
//
// A block comes straight from the system (platform::allocateLarge), so it
// starts zeroed. Blocks of 2 MiB or more are aligned to 2 MiB and backed by
// huge pages where the system offers them, which cuts address-translation
// misses on a table of hundreds of MiB; smaller blocks are page aligned (so
// always cache-line aligned).
//
// On Linux pages are committed lazily, so a block larger than the machine can
// hold may seem to allocate and then get the process killed when touched.
// Callers that must not die ask memoryCanHold() first.
#pragma once

#include <cstdint>

namespace tavlik {

class LargeBlock {
 public:
  LargeBlock() = default;
  ~LargeBlock();
  LargeBlock(LargeBlock&& other) noexcept;
  LargeBlock& operator=(LargeBlock&& other) noexcept;
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  // A zeroed block of at least `bytes` bytes; empty on failure or for 0 bytes.
  static LargeBlock allocate(uint64_t bytes);

  void* data() const { return data_; }
  uint64_t size() const { return size_; }  // bytes mapped (rounded up)
  bool empty() const { return data_ == nullptr; }
  void release();

 private:
  void* data_ = nullptr;
  uint64_t size_ = 0;
};

// Bytes the process can still obtain: the system's available memory, lowered
// to what the process's memory control group still allows.
uint64_t availableMemory();

// Whether `bytes` more can be had while keeping a safety margin free.
bool memoryCanHold(uint64_t bytes);

// The process's address space now (its virtual size), in bytes; 0 where the
// system does not tell, and under AddressSanitizer, whose shadow memory is
// not the engine's.
uint64_t processVirtualBytes();

// Keeps the allocator to one arena: on glibc every thread that allocates
// would otherwise reserve an arena of its own (64 MiB of address space each).
// Called once at start-up, before any thread starts.
void limitAllocatorArenas();

}  // namespace tavlik
