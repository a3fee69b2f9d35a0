/*
 * Pins the generator's first outputs from its default state, then checks that seeding from a time
 * only moves it ahead along that same sequence.
 */
#include "protocol/xorshift.h"

#include <gtest/gtest.h>

namespace tavlik {
namespace {

TEST(XorShift128, PublishedSequenceFromThePublishedSeeds) {
  XorShift128 generator;
  EXPECT_EQ(generator.next(), 3701687786u);
  EXPECT_EQ(generator.next(), 458299110u);
  EXPECT_EQ(generator.next(), 2500872618u);
  EXPECT_EQ(generator.next(), 3633119408u);
}

TEST(XorShift128, SeedingSkipsAheadByTheSquaredTime) {
  // Seconds whose square overflows 32 bits: the square is taken modulo 2^32.
  const int64_t seconds = 1700000000;
  XorShift128 seeded;
  seeded.seed(seconds);

  XorShift128 reference;
  const uint32_t w1 = reference.next();
  const uint32_t t = uint32_t(seconds);
  // The mask limits the skip to 65535 draws after the first. Here the square's low 16 bits are 0,
  // so it is 3701687786 & 0xFFFF = 17898.
  const uint64_t steps = (w1 ^ uint32_t(uint64_t(t) * t)) & 0xFFFF;
  for (uint64_t i = 0; i < steps; ++i) reference.next();
  EXPECT_EQ(seeded.next(), reference.next());

  XorShift128 otherSecond;
  otherSecond.seed(seconds + 1);
  EXPECT_NE(otherSecond.next(), XorShift128(seeded).next());
}

}  // namespace
}  // namespace tavlik
