// Everything the engine asks of the operating system, in one place: large
// zeroed memory blocks, the memory the machine can still give, the process's
// own memory use, threads with a chosen stack size, raw reads of standard
// input, file appends and flushes, local time, and the standard streams'
// line endings.
//
// platform_posix.cpp implements it for Linux (and other POSIX systems),
// platform_windows.cpp for Windows; each compiles to nothing on the other
// system. No other file of src/ includes an operating-system header.
//
// Line endings: the Windows build writes standard output, standard error and
// the log in text mode, so every line it writes ends in CR LF; the POSIX build
// writes LF. Input is read as raw bytes on both (a CR before the LF is left to
// the protocol parser, which treats it as a blank).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace tavlik::platform {

// --- Memory -----------------------------------------------------------------

// Blocks of this size or more are aligned to it and backed by huge pages
// where the system offers them (transparent huge pages on Linux; large pages
// on Windows when the process may lock memory, i.e. holds the "Lock pages in
// memory" right). Smaller blocks are page aligned.
constexpr uint64_t HUGE_PAGE_BYTES = uint64_t(2) << 20;

struct MemoryBlock {
  void* data = nullptr;  // nullptr on failure
  uint64_t size = 0;     // bytes obtained (the request rounded up), 0 on failure
};

// A zeroed block of at least `bytes` bytes (not 0), straight from the system.
// On Linux its pages are committed only when first touched; on Windows the
// whole block is committed at once, so a request the machine cannot back
// fails here instead.
MemoryBlock allocateLarge(uint64_t bytes);

// Returns a block from allocateLarge to the system (an empty one is ignored).
void freeLarge(const MemoryBlock& block);

// Bytes the process can still obtain: the system's available memory, lowered
// to what the process's limits still allow (the memory control group on
// Linux, the job object on Windows). ~0 when nothing can be read.
uint64_t availableMemory();

struct ProcessMemory {
  uint64_t current = 0;  // resident bytes now (the working set on Windows)
  uint64_t peak = 0;     // the most resident at any time so far
  uint64_t reserved = 0; // address space reserved now (VmSize on Linux, private commit on Windows)
};
ProcessMemory processMemory();

// Keeps the allocator to one arena: each thread's own arena would reserve
// address space that a memory limit counts (glibc; nothing elsewhere).
void limitAllocatorArenas();

// --- Threads ----------------------------------------------------------------

// One OS thread started with an explicit stack size (the standard thread
// class cannot choose it). Owned by the thread that starts and joins it.
class Thread {
 public:
  using Entry = void* (*)(void*);  // the result is ignored

  Thread() = default;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs entry(argument) on a new thread whose stack holds `stackBytes`.
  // 0 on success, otherwise an errno value (and no thread runs).
  int start(Entry entry, void* argument, size_t stackBytes);

  // Waits for the thread started last to end.
  void join();

  // Lets the thread started last run on without an owner; it cannot be joined any more.
  void detach();

 private:
  uintptr_t handle_ = 0;  // pthread_t or the Windows thread handle
};

// --- Files and streams --------------------------------------------------------

// Reads what is available of `fd` (up to `size` bytes, waiting for at least
// one): the count, 0 at end of input, negative on a read error.
ptrdiff_t readInput(int fd, char* buffer, size_t size);

// Appends `size` bytes to the file at `path`, creating it (readable and
// writable by the owner only) if missing; text mode on Windows, so LF becomes
// CR LF there. False when it cannot be opened or written.
bool appendToFile(const char* path, const char* bytes, size_t size);

// Flushes `file` and asks the system to put its contents on the disk.
bool flushToDisk(std::FILE* file);

// Asks the system to make renames and new names in `folder` ("" is the
// working folder) durable; best effort (nothing to do on Windows).
void flushFolder(const std::string& folder);

// Standard output and error in text mode (CR LF on Windows), standard input
// raw. Called once at start-up, before anything is written.
void setUpStandardStreams();

// `seconds` as local calendar time.
std::tm localTime(std::time_t seconds);

}  // namespace tavlik::platform
