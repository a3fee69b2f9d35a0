// XorShift128: the program's only source of randomness (Swap2 openings and
// trial stones). Marsaglia's xorshift128 over four 32-bit words, seeded once
// at start-up from the calendar time so that runs differ.
//
// Threads: the process-wide generator is used by the command thread only.
#pragma once

#include <cstdint>

namespace tavlik {

struct XorShift128 {
  uint32_t x = 123456789;
  uint32_t y = 362436069;
  uint32_t z = 521288629;
  uint32_t w = 88675123;

  // One step; the result is the new w.
  uint32_t next() {
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }

  // Takes one step (w1), then (w1 XOR seconds * seconds) modulo 65536 more.
  void seed(int64_t seconds);
};

// The process-wide generator.
XorShift128& randomGenerator();

// Seeds the process-wide generator from the current calendar time.
void seedRandomGenerator();

}  // namespace tavlik
