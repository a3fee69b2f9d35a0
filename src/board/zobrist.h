// Hash keys of stones. The key of a position is the XOR of the keys of all
// moves made since the last reset, XORed with SIDE_KEY (position.h) by a copy
// that ends with O to move and by the null move.
//
// 2048 fixed keys, indexed by bits 0-10 of a move word: O stones use the
// square, X stones and blocks 1024 + square. They are generated at compile
// time by the SplitMix64 sequence from a fixed seed, so every build and every
// run has the same keys.
#pragma once

#include <array>
#include <cstdint>

#include "board/move.h"

namespace tavlik {

namespace detail {
constexpr std::array<uint64_t, 2048> makeStoneKeys() {
  std::array<uint64_t, 2048> keys{};
  uint64_t state = 0x7A61C3E59D2B4F18ull;
  for (uint64_t& key : keys) {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    key = z ^ (z >> 31);
  }
  return keys;
}
}  // namespace detail

inline constexpr std::array<uint64_t, 2048> STONE_KEYS = detail::makeStoneKeys();

constexpr uint64_t stoneKey(Move m) { return STONE_KEYS[moveIndex(m)]; }

}  // namespace tavlik
