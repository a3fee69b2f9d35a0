// INFO: the settings the front end hands the engine at run time (time limits,
// memory, depth and node limits, display flags, the database switch, tuning
// values), and EngineParams, the tuning values read from the PARAMS bit
// string.
//
// INFO never starts a search and never reports an error: an empty,
// non-numeric or unrecognised value changes nothing, out-of-range values are
// clamped. Only HASH_SIZE answers, with "MESSAGE INFO HASH_SIZE <bytes>".
#pragma once

#include <cstdint>
#include <string_view>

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
void handleInfo(Engine& engine, std::string_view arguments);

// Clamping rules, one per key that clamps.
uint32_t hashSizeKiB(int64_t value);   // low 32 bits, clamped to MIN_HASH_KIB..MAX_HASH_KIB
int cautionFactor(int64_t value);      // 0..4 as given, anything else 2

}  // namespace tavlik
