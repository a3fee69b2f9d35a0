// The platform layer on Windows (see platform.h).
#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef PSAPI_VERSION
#define PSAPI_VERSION 2  // GetProcessMemoryInfo from kernel32, no psapi.dll
#endif
#include <windows.h>
#include <psapi.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/platform.h"

namespace tavlik::platform {

namespace {

constexpr uint64_t SMALL_PAGE = 4096;
constexpr uint64_t UNLIMITED = ~0ull;

uint64_t roundUp(uint64_t n, uint64_t unit) { return (n + unit - 1) / unit * unit; }

// The large-page size when the process may use large pages, else 0. Using
// them needs the "Lock pages in memory" right, which must also be enabled in
// the process's token; that is tried once.
uint64_t largePageSize() {
  static const uint64_t size = [] {
    const SIZE_T minimum = GetLargePageMinimum();
    if (minimum == 0) return uint64_t(0);
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return uint64_t(0);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges succeeds without the right, reporting ERROR_NOT_ALL_ASSIGNED.
    const bool enabled = LookupPrivilegeValueA(nullptr, "SeLockMemoryPrivilege", &privileges.Privileges[0].Luid) &&
                         AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                         GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled ? uint64_t(minimum) : uint64_t(0);
  }();
  return size;
}

void* commit(void* address, uint64_t bytes) {
  return VirtualAlloc(address, SIZE_T(bytes), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

// `bytes` at a HUGE_PAGE_BYTES boundary: find a free aligned range by
// reserving one huge page more, give it back and commit at the aligned
// address. Another thread may take the range in between, hence the retries;
// the last resort is the system's own alignment (64 KiB).
void* commitAligned(uint64_t bytes) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    void* probe = VirtualAlloc(nullptr, SIZE_T(bytes + HUGE_PAGE_BYTES), MEM_RESERVE, PAGE_NOACCESS);
    if (!probe) return nullptr;
    const uint64_t aligned = roundUp(uint64_t(probe), HUGE_PAGE_BYTES);
    VirtualFree(probe, 0, MEM_RELEASE);
    if (void* p = commit(reinterpret_cast<void*>(aligned), bytes)) return p;
  }
  return commit(nullptr, bytes);
}

// Room left under the memory limits of the job object the process runs in,
// if any. A job-wide limit is compared with this process's use alone.
uint64_t jobRoom() {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits, sizeof limits, nullptr))
    return UNLIMITED;
  uint64_t limit = UNLIMITED;
  const DWORD flags = limits.BasicLimitInformation.LimitFlags;
  if (flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) limit = std::min<uint64_t>(limit, limits.ProcessMemoryLimit);
  if (flags & JOB_OBJECT_LIMIT_JOB_MEMORY) limit = std::min<uint64_t>(limit, limits.JobMemoryLimit);
  if (limit == UNLIMITED) return UNLIMITED;
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  uint64_t used = 0;
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof counters))
    used = counters.PrivateUsage;
  return limit > used ? limit - used : 0;
}

}  // namespace

MemoryBlock allocateLarge(uint64_t bytes) {
  MemoryBlock block;
  if (bytes == 0 || bytes > (UNLIMITED >> 2)) return block;
  if (bytes >= HUGE_PAGE_BYTES) {
    if (const uint64_t large = largePageSize()) {
      block.size = roundUp(bytes, std::max(large, HUGE_PAGE_BYTES));
      block.data = VirtualAlloc(nullptr, SIZE_T(block.size), MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES,
                                PAGE_READWRITE);
    }
    if (!block.data) {  // no large pages, or not enough of them free: ordinary pages
      block.size = roundUp(bytes, HUGE_PAGE_BYTES);
      block.data = commitAligned(block.size);
    }
  } else {
    block.size = roundUp(bytes, SMALL_PAGE);
    block.data = commit(nullptr, block.size);
  }
  if (!block.data) block.size = 0;
  return block;
}

void freeLarge(const MemoryBlock& block) {
  if (block.data) VirtualFree(block.data, 0, MEM_RELEASE);
}

uint64_t availableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  uint64_t available = UNLIMITED;
  // Physical memory free now, and what may still be committed (Windows does
  // not overcommit: an allocation past that fails).
  if (GlobalMemoryStatusEx(&status)) available = std::min<uint64_t>(status.ullAvailPhys, status.ullAvailPageFile);
  return std::min(available, jobRoom());
}

ProcessMemory processMemory() {
  ProcessMemory memory;
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    memory.current = counters.WorkingSetSize;
    memory.peak = std::max<uint64_t>(counters.PeakWorkingSetSize, counters.WorkingSetSize);
    memory.reserved = counters.PagefileUsage;
  }
  return memory;
}

void limitAllocatorArenas() {}

// --- Threads ------------------------------------------------------------------

namespace {

struct ThreadStart {
  Thread::Entry entry;
  void* argument;
};

unsigned __stdcall threadMain(void* start) {
  const ThreadStart s = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  s.entry(s.argument);
  return 0;
}

}  // namespace

int Thread::start(Entry entry, void* argument, size_t stackBytes) {
  ThreadStart* start = new (std::nothrow) ThreadStart{entry, argument};
  if (!start) return ENOMEM;
  // The size only reserves address space; pages are committed as the stack grows.
  const uintptr_t handle =
      _beginthreadex(nullptr, unsigned(stackBytes), threadMain, start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) {
    const int error = errno ? errno : EAGAIN;
    delete start;
    return error;
  }
  handle_ = handle;
  return 0;
}

void Thread::join() {
  HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  WaitForSingleObject(handle, INFINITE);
  CloseHandle(handle);
  handle_ = 0;
}

void Thread::detach() {
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = 0;
}

// --- Files and streams --------------------------------------------------------

// ReadFile on the descriptor's handle, not the C library's _read, so that the
// bytes arrive untouched (no CR LF translation, no Ctrl-Z as end of file).
ptrdiff_t readInput(int fd, char* buffer, size_t size) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return -1;
  DWORD count = 0;
  const DWORD wanted = DWORD(std::min<size_t>(size, 1u << 30));
  if (ReadFile(handle, buffer, wanted, &count, nullptr)) return ptrdiff_t(count);
  const DWORD error = GetLastError();
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;  // the writer closed the pipe
}

bool appendToFile(const char* path, const char* bytes, size_t size) {
  const int fd = _open(path, _O_WRONLY | _O_APPEND | _O_CREAT | _O_TEXT | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return false;
  const int written = _write(fd, bytes, unsigned(size));
  _close(fd);
  return written >= 0 && size_t(written) == size;
}

bool flushToDisk(std::FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

void setUpStandardStreams() {
  _setmode(_fileno(stdout), _O_TEXT);
  _setmode(_fileno(stderr), _O_TEXT);
  _setmode(_fileno(stdin), _O_BINARY);
}

void flushFolder(const std::string&) {}

std::tm localTime(std::time_t seconds) {
  std::tm calendar{};
  localtime_s(&calendar, &seconds);
  return calendar;
}

}  // namespace tavlik::platform

#endif  // _WIN32
