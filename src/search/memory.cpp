#include "search/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace tavlik {

namespace {

constexpr uint64_t HUGE_PAGE = 2ull << 20;
constexpr uint64_t SMALL_PAGE = 4096;
constexpr uint64_t MEMORY_MARGIN = 64ull << 20;
constexpr uint64_t UNLIMITED = ~0ull;

uint64_t roundUp(uint64_t n, uint64_t unit) { return (n + unit - 1) / unit * unit; }

// Map `bytes` (a multiple of HUGE_PAGE) at a HUGE_PAGE boundary: map one huge
// page more, then return the unaligned head and the tail to the system.
void* mapAligned(uint64_t bytes) {
  const uint64_t span = bytes + HUGE_PAGE;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uint64_t start = uint64_t(raw);
  const uint64_t aligned = roundUp(start, HUGE_PAGE);
  if (aligned > start) munmap(raw, aligned - start);
  const uint64_t tail = start + span - (aligned + bytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  return reinterpret_cast<void*>(aligned);
}

// "MemAvailable:  123456 kB" from /proc/meminfo, in bytes; sysinfo's free
// memory where that line is missing.
uint64_t systemAvailable() {
  std::ifstream in("/proc/meminfo");
  std::string name;
  uint64_t kib = 0;
  std::string unit;
  while (in >> name >> kib >> unit) {
    if (name == "MemAvailable:") return kib * 1024;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return UNLIMITED;
  return (uint64_t(info.freeram) + uint64_t(info.bufferram)) * info.mem_unit;
}

uint64_t readNumber(const std::string& path) {
  std::ifstream in(path);
  uint64_t n = 0;
  if (!(in >> n)) return UNLIMITED;  // missing, unreadable, or "max"
  return n;
}

// Room left under the limit of the process's memory control group (cgroup v2
// "0::/path", or the v1 memory controller "N:memory:/path").
uint64_t cgroupRoom() {
  std::ifstream in("/proc/self/cgroup");
  std::string line;
  uint64_t room = UNLIMITED;
  while (std::getline(in, line)) {
    const size_t first = line.find(':');
    const size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    uint64_t limit = UNLIMITED, usage = 0;
    if (controllers.empty()) {
      limit = readNumber("/sys/fs/cgroup" + path + "/memory.max");
      usage = readNumber("/sys/fs/cgroup" + path + "/memory.current");
    } else if (controllers == "memory") {
      limit = readNumber("/sys/fs/cgroup/memory" + path + "/memory.limit_in_bytes");
      usage = readNumber("/sys/fs/cgroup/memory" + path + "/memory.usage_in_bytes");
    }
    if (limit == UNLIMITED || usage == UNLIMITED) continue;
    room = std::min(room, limit > usage ? limit - usage : 0);
  }
  return room;
}

}  // namespace

LargeBlock::~LargeBlock() { release(); }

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
  LargeBlock block;
  if (bytes == 0 || bytes > (UNLIMITED >> 2)) return block;
  if (bytes >= HUGE_PAGE) {
    block.size_ = roundUp(bytes, HUGE_PAGE);
    block.data_ = mapAligned(block.size_);
#ifdef MADV_HUGEPAGE
    if (block.data_) madvise(block.data_, block.size_, MADV_HUGEPAGE);  // a hint; failure is harmless
#endif
  } else {
    block.size_ = roundUp(bytes, SMALL_PAGE);
    void* p = mmap(nullptr, block.size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    block.data_ = p == MAP_FAILED ? nullptr : p;
  }
  if (!block.data_) block.size_ = 0;
  return block;
}

void LargeBlock::release() {
  if (data_) munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

uint64_t processVirtualBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return 0;  // the sanitizer's shadow reservations would swamp the count
#endif
  // "VmSize:   123456 kB" in /proc/self/status.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("VmSize:")) continue;
    return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
  }
  return 0;
}

void limitAllocatorArenas() {
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, 1);
#endif
}

uint64_t availableMemory() { return std::min(systemAvailable(), cgroupRoom()); }

bool memoryCanHold(uint64_t bytes) {
  const uint64_t available = availableMemory();
  return available > MEMORY_MARGIN && bytes <= available - MEMORY_MARGIN;
}

}  // namespace tavlik
