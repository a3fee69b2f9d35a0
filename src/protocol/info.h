// INFO: the settings the front end hands the engine at run time (time limits,
// memory, depth and node limits, display flags, the database switch, tuning
// values), and EngineParams, the tuning values read from the PARAMS bit
// string.
//
// INFO never starts a search. An empty, non-numeric or unrecognised value
// changes nothing; HASH_SIZE and CAUTION_FACTOR clamp as stated below; a value
// that does not fit its setting is refused with one "ERROR ..." line. Only
// HASH_SIZE answers on success, with "MESSAGE INFO HASH_SIZE <bytes>".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/command_table.h"

namespace tavlik {

class Engine;

constexpr int64_t DEFAULT_MAX_MEMORY = 367001600;  // bytes (350 MiB)

// Transposition table request limits of HASH_SIZE, in KiB.
constexpr uint32_t MIN_HASH_KIB = 256;
constexpr uint32_t MAX_HASH_KIB = 67108864;

// Nine signed 16-bit tuning values. Entry 0 is unused (width 0, no name).
// PARAMS gives them as one text of 0/1 characters read at fixed positions:
// the groups follow each other in index order, each followed by one separator
// character of any kind, the first character of a group being its most
// significant bit; '1' is a one bit, anything else (or nothing) a zero bit.
//
//   positions  0-4   Search depth           (5 bits)
//              6     Use tactic             (1)
//              8-11  Tactic depth           (4)
//             13-16  Tactic refute          (4)
//             18     Use tactic cache       (1)
//             20-21  Tactic depth offset    (2)
//             23     Put TT move            (1)
//             25-30  Gen count moves        (6)
struct EngineParams {
  static constexpr int COUNT = 9;
  static constexpr int WIDTH[COUNT] = {0, 5, 1, 4, 4, 1, 2, 1, 6};
  static constexpr const char* NAME[COUNT] = {"",           "Search depth",        "Use tactic",
                                              "Tactic depth", "Tactic refute",     "Use tactic cache",
                                              "Tactic depth offset", "Put TT move", "Gen count moves"};

  int16_t value[COUNT] = {};

  // Sets entries 1 to 8 from a PARAMS bit string.
  void readBits(std::string_view bits);
};

// The INFO command: splits `arguments` into key and value and applies it.
// A value the key's setting cannot hold (a negative time, a time beyond 32
// bits, a HASH_SIZE beyond 32 bits, a negative MAX_NODE, anything the parser
// had to saturate) is refused with "ERROR bad value for INFO <KEY>: <value>"
// and changes nothing. A refused or unallocatable MAX_MEMORY or HASH_SIZE
// leaves the table and the recorded settings as they were.
void handleInfo(Engine& engine, std::string_view arguments);

// The value a key stores for the parsed number `v`, or nothing when it does
// not fit the setting. A negative TIME_LEFT (the clock has run out) is 0.
std::optional<int64_t> infoValueInRange(InfoKey key, int64_t v);

// Memory kept free under MAX_MEMORY for what grows during a game (the heap,
// the stacks' touched pages, the database).
constexpr uint64_t MEMORY_HEADROOM = 24ull << 20;

// The table bytes that keep a process of `footprint` bytes without its table
// within `limit`, the headroom kept free; 0 when nothing fits.
constexpr uint64_t tableBytesWithin(uint64_t limit, uint64_t footprint) {
  return limit > footprint + MEMORY_HEADROOM ? limit - footprint - MEMORY_HEADROOM : 0;
}

// The process's address space without the hash table's `tableBytes`.
uint64_t processFootprint(uint64_t tableBytes);

// The table asked for at start-up is allocated only when it is first needed
// (the first move request, Swap2 decision or benchmark), unless INFO HASH_SIZE
// or MAX_MEMORY sized the table before: a front end's memory limit then
// decides before any large block is mapped. Answers a table that cannot be
// had with one "ERROR ..." line, keeping the small one.
void allocatePendingTable(Engine& engine);

// Clamping rules, one per key that clamps.
uint32_t hashSizeKiB(int64_t value);   // low 32 bits, clamped to MIN_HASH_KIB..MAX_HASH_KIB
int cautionFactor(int64_t value);      // 0..4 as given, anything else 2

}  // namespace tavlik
