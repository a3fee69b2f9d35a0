/*
 * Varies the random sequence by skipping a time-dependent number of steps, at most 65535 after the
 * first, instead of replacing the state words.
 */
#include "protocol/xorshift.h"

#include <ctime>

namespace tavlik {

void XorShift128::seed(int64_t seconds) {
  const uint32_t w1 = next();
  const uint32_t t = uint32_t(seconds);
  const uint32_t steps = (w1 ^ (t * t)) % 65536;
  for (uint32_t i = 0; i < steps; ++i) next();
}

XorShift128& randomGenerator() {
  static XorShift128 generator;
  return generator;
}

void seedRandomGenerator() { randomGenerator().seed(int64_t(std::time(nullptr))); }

}  // namespace tavlik
