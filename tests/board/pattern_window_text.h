// Test helper: an 11-cell window written as text, left to right from offset
// -5 to +5. '.' empty, 'X' and 'O' stones, '#' blocked, 'c' the empty centre.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "board/patterns.h"

namespace tavlik::test {

inline uint32_t windowFromText(const std::string& text) {
  uint32_t w = 0;
  for (int k = 0; k < 11; ++k) {
    const char c = text.at(size_t(k));
    const uint32_t cell = c == 'X' ? 1 : c == 'O' ? 2 : c == '#' ? 3 : 0;
    w |= cell << (2 * k);
  }
  return w;
}

inline std::string windowToText(uint32_t w) {
  std::string s;
  for (int k = 0; k < 11; ++k) s += ".XO#"[(w >> (2 * k)) & 3];
  return s;
}

// A line mask from offsets -5..5.
inline uint32_t maskAt(std::initializer_list<int> offsets) {
  uint32_t m = 0;
  for (int o : offsets) m |= 1u << (o + 5);
  return m;
}

// Exchange X and O in a window code.
inline uint32_t swapColours(uint32_t w) {
  const uint32_t lowBits = w & 0x155555, highBits = (w >> 1) & 0x155555;
  const uint32_t differ = lowBits ^ highBits;  // cells holding exactly one of X, O
  return w ^ (differ | differ << 1);
}

}  // namespace tavlik::test
