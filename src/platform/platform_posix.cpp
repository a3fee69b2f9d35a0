// The platform layer on Linux and other POSIX systems (see platform.h).
#ifndef _WIN32

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace tavlik::platform {

namespace {

// Allocations below HUGE_PAGE_BYTES are rounded up to this unit.
constexpr uint64_t SMALL_PAGE = 4096;
// Doubles as "no limit known": being the largest value, it drops out of any std::min with a real
// figure.
constexpr uint64_t UNLIMITED = ~0ull;

// Rounds up by integer division: n = 5000 with unit 4096 gives 9095 / 4096 = 2, so 8192, while
// 8192 stays 8192. The sum n + unit - 1 must not overflow; allocateLarge bounds its input for that
// reason.
uint64_t roundUp(uint64_t n, uint64_t unit) { return (n + unit - 1) / unit * unit; }

// Map `bytes` (a multiple of HUGE_PAGE_BYTES) at a HUGE_PAGE_BYTES boundary:
// map one huge page more, then return the unaligned head and the tail.
void* mapAligned(uint64_t bytes) {
  const uint64_t span = bytes + HUGE_PAGE_BYTES;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uint64_t start = uint64_t(raw);
  const uint64_t aligned = roundUp(start, HUGE_PAGE_BYTES);
  // A mapping that starts a quarter of a huge page past a boundary loses three quarters here and
  // the last quarter below. An already aligned one loses nothing here and a whole huge page at the
  // tail. Either way exactly `bytes` remain mapped, so freeLarge can release the block with a
  // single munmap.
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
  // Extraction by threes relies on each line up to the wanted one having a name, a number and a
  // unit; a line of another shape ends the loop and leads to the sysinfo fallback.
  while (in >> name >> kib >> unit) {
    if (name == "MemAvailable:") return kib * 1024;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return UNLIMITED;
  // sysinfo counts in units of mem_unit bytes. The fields are widened first so that the product is
  // computed in 64 bits even where unsigned long has 32.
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
    // Only the first two colons split the line, so a path may contain more. "5:memory:/job" gives
    // controllers "memory" and path "/job"; "0::/job" gives empty controllers, which marks the v2
    // entry.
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
    // Without both figures no room can be computed, so the entry puts no bound on the result.
    if (limit == UNLIMITED || usage == UNLIMITED) continue;
    // Usage can stand at or above the limit, and the unsigned difference would then wrap to a huge
    // value: limit 100 with usage 120 must give 0.
    room = std::min(room, limit > usage ? limit - usage : 0);
  }
  return room;
}

}  // namespace

MemoryBlock allocateLarge(uint64_t bytes) {
  MemoryBlock block;
  // A zero or oversized request returns the block as default-constructed. The cap of a quarter of
  // the 64-bit range leaves headroom for the rounding here and for the extra huge page in
  // mapAligned.
  if (bytes == 0 || bytes > (UNLIMITED >> 2)) return block;
  if (bytes >= HUGE_PAGE_BYTES) {
    block.size = roundUp(bytes, HUGE_PAGE_BYTES);
    block.data = mapAligned(block.size);
#ifdef MADV_HUGEPAGE
    if (block.data) madvise(block.data, block.size, MADV_HUGEPAGE);  // a hint; failure is harmless
#endif
  } else {
    // The rounded size is what gets stored, so block.size may exceed the request: 5000 bytes
    // become 8192.
    block.size = roundUp(bytes, SMALL_PAGE);
    void* p = mmap(nullptr, block.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    block.data = p == MAP_FAILED ? nullptr : p;
  }
  // A failed mapping leaves null data and size 0 together, so callers can test either one.
  if (!block.data) block.size = 0;
  return block;
}

// Needs the block exactly as allocateLarge filled it, since munmap takes the length as well as the
// address. A block with null data is ignored.
void freeLarge(const MemoryBlock& block) {
  if (block.data) munmap(block.data, block.size);
}

// The tighter bound wins: 8 GiB free in the system but 1 GiB left in the control group gives 1
// GiB. If neither can be determined, the result is UNLIMITED.
uint64_t availableMemory() { return std::min(systemAvailable(), cgroupRoom()); }

// "VmRSS:  1234 kB" (resident now) and "VmHWM:  5678 kB" (its high-water
// mark) from /proc/self/status.
ProcessMemory processMemory() {
  ProcessMemory memory;
  std::ifstream in("/proc/self/status");
  std::string name;
  uint64_t kib = 0;
  std::string unit;
  // Reads one name at a time, because other lines of this file have differing shapes; those are
  // skipped to their end so that the next extraction starts on a name.
  while (in >> name) {
    if (name != "VmRSS:" && name != "VmHWM:" && name != "VmSize:") {
      in.ignore(1 << 20, '\n');
      continue;
    }
    if (!(in >> kib >> unit)) break;
    (name == "VmRSS:" ? memory.current : name == "VmHWM:" ? memory.peak : memory.reserved) = kib * 1024;
  }
  // Keeps peak >= current even if the high-water line was absent or lagged behind.
  memory.peak = std::max(memory.peak, memory.current);
  return memory;
}

// With one arena, all threads allocate from the same heap, which limits memory held in per-thread
// arenas at the price of contention. It caps the creation of new arenas, so it belongs before
// other threads start allocating.
void limitAllocatorArenas() {
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, 1);
#endif
}

// --- Threads ------------------------------------------------------------------

static_assert(sizeof(pthread_t) <= sizeof(uintptr_t));

// Returns 0 or the error number that pthread_create itself returns; errno is not involved. handle_
// is written only on success, so after a failure there is nothing to join or detach.
int Thread::start(Entry entry, void* argument, size_t stackBytes) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stackBytes);
  pthread_t thread{};
  const int error = pthread_create(&thread, &attributes, entry, argument);
  pthread_attr_destroy(&attributes);
  // pthread_t is an opaque type, an integer on some systems and a pointer on others, so its bytes
  // are copied rather than cast. join and detach copy the same number of bytes back.
  if (!error) std::memcpy(&handle_, &thread, sizeof thread);
  return error;
}

// Each started thread takes one join or one detach, not both: handle_ keeps its old value
// afterwards but no longer names a usable thread.
void Thread::join() {
  pthread_t thread{};
  std::memcpy(&thread, &handle_, sizeof thread);
  pthread_join(thread, nullptr);
}

void Thread::detach() {
  pthread_t thread{};
  std::memcpy(&thread, &handle_, sizeof thread);
  pthread_detach(thread);
}

// --- Files and streams --------------------------------------------------------

ptrdiff_t readInput(int fd, char* buffer, size_t size) {
  while (true) {
    const ssize_t count = ::read(fd, buffer, size);
    // A signal that arrives before any data interrupts the read without an error in the input, so
    // it is repeated. Otherwise the count goes back as is: 0 at end of input, -1 on failure, and
    // possibly less than `size`.
    if (count < 0 && errno == EINTR) continue;
    return count;
  }
}

bool appendToFile(const char* path, const char* bytes, size_t size) {
  // O_APPEND places the write at the current end of the file even if another process has extended
  // it. The mode matters only when the file is created: access for the owner alone.
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const ssize_t written = ::write(fd, bytes, size);
  ::close(fd);
  // A short write also reports false, although the part already written stays in the file.
  return written == ssize_t(size);
}

// The order matters: fflush hands the C library's buffer to the kernel, and fsync then forces the
// kernel's copy to the device. If the first fails, the second is not tried.
bool flushToDisk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

// POSIX streams have no text mode that alters bytes, so there is nothing to switch.
void setUpStandardStreams() {}

// localtime_r fills the caller's own structure, whereas localtime uses a static one shared between
// threads.
std::tm localTime(std::time_t seconds) {
  std::tm calendar{};
  localtime_r(&seconds, &calendar);
  return calendar;
}

// Syncing the folder itself makes its entries durable, such as a newly created or renamed file,
// which syncing the file alone need not do. An empty name means the current folder. This is best
// effort: failure is not reported.
void flushFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace tavlik::platform

#endif  // !_WIN32
