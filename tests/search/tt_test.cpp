/*
 * Checks a transposition table that maps 64-bit position keys to two-entry clusters. The plain
 * tests cover the pure arithmetic: table size, value and depth encodings, and the generation
 * counter. The fixture tests share one flow: probe() sets the found flag and returns a slot, which
 * is the match on a hit and the entry to overwrite on a miss, and a save through that pointer then
 * decides what is kept. Each fixture test starts with its own small table, so clusters and
 * collisions can be chosen by key.
 */
#include "search/tt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace tavlik {
namespace {

constexpr uint64_t MiB = 1 << 20;

// One cluster is granted per 64 requested bytes, rounded up to a power of two and never below 256.
// Above 100 MiB, that much is taken off first: 350 MiB leaves 250 MiB, or 4,096,000 clusters,
// which rounds up to 1 << 22. The cap of 1 << 31 is the largest power of two a uint32_t can hold.
TEST(TTSize, ClusterCountForRequest) {
  struct Case {
    uint64_t bytes;
    uint32_t clusters;
  } cases[] = {
      {0, 1u << 22},              // default: 128 MiB
      {1, 256},
      {16384, 256},
      {16385, 512},
      {100 * MiB, 1u << 21},      // not above 100 MiB: nothing taken off
      {100 * MiB + 1, 256},
      {367001600, 1u << 22},      // the default option of 350 MiB
      {100 * MiB + 256 * MiB, 1u << 22},
      {100 * MiB + 256 * MiB + 1, 1u << 23},
      {uint64_t(1) << 36, 1u << 30},
      {uint64_t(1) << 40, 1u << 31},  // capped: the count fits 32 bits
      {~uint64_t(0), 1u << 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bytes " << c.bytes);
    EXPECT_EQ(TranspositionTable::clustersFor(c.bytes), c.clusters);
  }
}

// Values of 31600 and beyond, either sign, move away from zero by the ply when stored and back
// when read; others, VALUE_NONE included, pass unchanged. So 31990 at ply 5, a five at ply 10 from
// the root, is stored as 31995, five plies from the node.
TEST(TTValue, WinsAndLossesAreStoredRelativeToTheNode) {
  struct Case {
    int value, ply, stored;
  } cases[] = {
      {31990, 5, 31995}, {-31990, 5, -31995}, {31600, 3, 31603}, {-31600, 3, -31603},
      {31599, 5, 31599}, {-31599, 5, -31599}, {0, 9, 0},         {VALUE_NONE, 9, VALUE_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " ply " << c.ply);
    EXPECT_EQ(valueToTT(c.value, c.ply), c.stored);
    EXPECT_EQ(valueFromTT(c.stored, c.ply), c.value);
  }
  // A win five plies below a node found at ply 3 reads as a win at ply 12 from ply 7.
  EXPECT_EQ(valueFromTT(valueToTT(winAt(8), 3), 7), winAt(12));
}

// Search depths are stored with 6 added, proven depths with 12 added after a cap at 193. The byte
// is signed: 192 + 12 = 204 reads as -52, and anything from 193 up reads as 205 - 256 = -51.
TEST(TTValue, DepthBytes) {
  EXPECT_EQ(depthByte(0), 6);
  EXPECT_EQ(depthByte(-3), 3);
  EXPECT_EQ(provenDepthByte(10), 22);
  EXPECT_EQ(provenDepthByte(192), int8_t(204));
  EXPECT_EQ(provenDepthByte(193), -51);  // byte 205
  EXPECT_EQ(provenDepthByte(400), -51);
}

class TTTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tt.resize(16384)); }  // 256 clusters

  // Key in cluster `cluster` with upper half `upper`.
  static uint64_t keyOf(uint32_t upper, uint32_t cluster) { return uint64_t(upper) << 32 | cluster; }

  TTEntry* probe(uint64_t key, bool& found) { return tt.probe(key, found); }

  // Store an entry with exactly these fields.
  static void put(TTEntry* e, uint64_t key, int value, int eval, Bound bound, int8_t depth, uint16_t gen,
                  Move move = MOVE_NONE) {
    TTData d;
    d.set(key, value, eval, bound, depth, gen);
    d.move = move;
    e->store(d);
  }

  TranspositionTable tt;
};

const Move M1 = makeMove(makeSquare(3, 4), COLOUR_X) | FORCED_BIT;
const Move M2 = makeMove(makeSquare(5, 6), COLOUR_O);

TEST_F(TTTest, ProbeFindsWhatWasSaved) {
  const uint64_t key = keyOf(0xABCDEF01, 17);
  // Starts as true so that the check below proves a miss writes the flag.
  bool found = true;
  TTEntry* e = probe(key, found);
  EXPECT_FALSE(found);
  e->save(key, 31990, 4, BOUND_LOWER, 7, M1, -25, tt.generation());

  TTEntry* again = probe(key, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(again, e);
  EXPECT_EQ(again->load().move, M1);  // the whole word, upper fields included
  EXPECT_EQ(again->load().valueAt(4), 31990);
  EXPECT_EQ(again->load().value, 31994);
  EXPECT_EQ(again->load().eval, -25);
  EXPECT_EQ(again->load().bound, BOUND_LOWER);
  EXPECT_EQ(again->load().searchDepth(), 7);
  // Clusters are 32 bytes, so a table starting on a 64-byte boundary never splits one across two
  // cache lines.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(probe(keyOf(1, 0), found)) % 64, 0u);  // cache-line clusters
}

// The two keys differ only in bit 8, which neither selects among 256 clusters nor belongs to the
// compared upper half. A hit can therefore return another position's data.
TEST_F(TTTest, SameUpperKeyInSameClusterSharesTheEntry) {
  const uint64_t a = keyOf(77, 5), b = keyOf(77, 5 + 256);
  bool found;
  probe(a, found)->save(a, 10, 1, BOUND_EXACT, 3, M1, 0, 0);
  TTEntry* e = probe(b, found);
  EXPECT_TRUE(found);
  e->save(b, 20, 1, BOUND_EXACT, 3, M2, 0, 0);
  EXPECT_EQ(probe(a, found)->load().valueAt(1), 20);
  EXPECT_EQ(probe(a, found)->load().move, M2);
}

// The entry with the lower depth byte minus age goes, where age is the number of searches since it
// was written, counted modulo 65536. At generation 1, an entry from 65535 has age 2, so depth 5
// counts as 3.
TEST_F(TTTest, FullClusterReplacesTheShallowerOlderEntry) {
  struct Case {
    int depth0, gen0, depth1, gen1, replaced;
    int searches = 0;  // newSearch() calls before the probe
  } cases[] = {
      {10, 0, 9, 0, 1},
      {9, 0, 10, 0, 0},
      {10, 0, 10, 0, 0},  // ties replace the first
      {10, 0, 5, 6, 0, 6},    // depth byte less age: 4 against 5
      {10, 0, 5, 4, 1, 6},    // 4 against 3
      {-51, 3, 20, 0, 0, 3},  // byte 205 reads as -51
      // After the counter wraps (at generation 1), an entry written just
      // before it (65535) is two searches old, not the youngest.
      {5, 65535, 10, 1, 0, 65537},
      {10, 1, 5, 65535, 1, 65537},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depths " << c.depth0 << "," << c.depth1 << " gens " << c.gen0 << "," << c.gen1);
    tt.clear();
    while (tt.generation() != uint16_t(c.searches)) tt.newSearch();
    bool found;
    TTEntry* first = probe(keyOf(1, 9), found);
    put(first, keyOf(1, 9), 0, 0, BOUND_EXACT, int8_t(c.depth0), uint16_t(c.gen0));
    TTEntry* second = probe(keyOf(2, 9), found);
    // A miss takes the free second slot before evicting the first, which makes c.replaced a valid
    // offset from first.
    ASSERT_EQ(second, first + 1);
    put(second, keyOf(2, 9), 0, 0, BOUND_EXACT, int8_t(c.depth1), uint16_t(c.gen1));

    TTEntry* victim = probe(keyOf(3, 9), found);
    EXPECT_FALSE(found);
    EXPECT_EQ(victim, first + c.replaced);
  }
}

// For the same position, data is rewritten if the bound is exact or the new depth exceeds the
// stored depth less 4: against 8, depth 5 writes and 4 does not. The move follows its own rule and
// is updated even when the data stays.
TEST_F(TTTest, FullSaveRules) {
  struct Case {
    const char* name;
    bool sameKey;
    int storedDepth, newDepth;
    Bound bound;
    Move newMove;
    bool dataWritten;
    Move moveAfter;
  } cases[] = {
      {"deeper overwrites", true, 5, 6, BOUND_LOWER, M2, true, M2},
      {"up to 4 plies shallower overwrites", true, 8, 5, BOUND_UPPER, M2, true, M2},
      {"4 plies shallower keeps the data", true, 8, 4, BOUND_UPPER, M2, false, M2},
      {"exact always overwrites", true, 20, 1, BOUND_EXACT, M2, true, M2},
      {"no new move keeps the old", true, 5, 6, BOUND_LOWER, MOVE_NONE, true, M1},
      {"other position is replaced whole", false, 30, 1, BOUND_UPPER, MOVE_NONE, true, MOVE_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tt.clear();
    const uint64_t stored = keyOf(50, 3), key = c.sameKey ? stored : keyOf(51, 3);
    bool found;
    TTEntry* e = probe(stored, found);
    e->save(stored, 111, 1, BOUND_LOWER, c.storedDepth, M1, 11, 0);
    e->save(key, 222, 1, c.bound, c.newDepth, c.newMove, 22, 1);
    EXPECT_TRUE(e->holds(key));
    EXPECT_EQ(e->load().move, c.moveAfter);
    EXPECT_EQ(e->load().value, c.dataWritten ? 222 : 111);
    EXPECT_EQ(e->load().eval, c.dataWritten ? 22 : 11);
    // Keeping the data also keeps its old generation, so such a save does not make the entry
    // younger.
    EXPECT_EQ(e->load().generation, c.dataWritten ? 1 : 0);
    EXPECT_EQ(e->load().searchDepth(), c.dataWritten ? c.newDepth : c.storedDepth);
  }
}

// A bare evaluation replaces another position at any depth, but its own position only up to depth
// byte 3, which is search depth -3. Deeper results survive.
TEST_F(TTTest, EvaluationSaveOnlyOverShallowEntries) {
  const uint64_t key = keyOf(60, 4);
  bool found;
  TTEntry* e = probe(key, found);

  put(e, keyOf(61, 4), 5, 5, BOUND_LOWER, 40, 0, M1);  // another position
  e->saveEval(key, 77, 2);
  EXPECT_EQ(e->load().move, MOVE_NONE);
  EXPECT_EQ(e->load().value, VALUE_NONE);
  EXPECT_EQ(e->load().eval, 77);
  EXPECT_EQ(e->load().bound, BOUND_NONE);
  EXPECT_EQ(e->load().depth, 0);
  EXPECT_EQ(e->load().generation, 2);

  put(e, key, VALUE_NONE, 77, BOUND_NONE, 3, 2, M1);
  e->saveEval(key, 88, 3);
  EXPECT_EQ(e->load().eval, 88);
  EXPECT_EQ(e->load().move, M1);  // same position keeps its move

  put(e, key, VALUE_NONE, 88, BOUND_NONE, 4, 3, M1);
  e->saveEval(key, 99, 4);
  EXPECT_EQ(e->load().eval, 88);
}

// A proven result overwrites even a deeper entry of the same position and drops its evaluation,
// keeping only the move. Depth 3 becomes byte 3 + 12 = 15.
TEST_F(TTTest, ProvenSave) {
  const uint64_t key = keyOf(70, 8);
  bool found;
  TTEntry* e = probe(key, found);
  put(e, key, 0, 40, BOUND_UPPER, 30, 0, M1);
  e->saveProven(key, lossAt(9), 4, 3, 5);
  EXPECT_EQ(e->load().move, M1);
  EXPECT_EQ(e->load().valueAt(4), lossAt(9));
  EXPECT_EQ(e->load().eval, VALUE_NONE);
  EXPECT_EQ(e->load().bound, BOUND_EXACT);
  EXPECT_EQ(e->load().depth, 15);
  EXPECT_EQ(e->load().generation, 5);

  e->saveProven(keyOf(71, 8), winAt(6), 2, 200, 5);
  EXPECT_EQ(e->load().move, MOVE_NONE);
  EXPECT_EQ(e->load().depth, -51);
}

// Entries survive when the rounded cluster count is unchanged, so resize() cannot stand in for
// clear().
TEST_F(TTTest, ResizeToSameCountKeepsEntriesOtherCountClears) {
  const uint64_t key = keyOf(90, 1);
  bool found;
  probe(key, found)->save(key, 5, 1, BOUND_EXACT, 2, M1, 0, 0);

  ASSERT_TRUE(tt.resize(1));  // still 256 clusters
  EXPECT_TRUE(probe(key, found)->holds(key));
  EXPECT_TRUE(found);

  ASSERT_TRUE(tt.resize(32768));
  EXPECT_EQ(tt.clusterCount(), 512u);
  probe(key, found);
  EXPECT_FALSE(found);
}

TEST_F(TTTest, ClearEmptiesEveryEntry) {
  bool found;
  for (uint32_t c = 0; c < 256; ++c) probe(keyOf(c + 1, c), found)->save(keyOf(c + 1, c), 1, 1, BOUND_EXACT, 1, M1, 0, 0);
  tt.clear();
  for (uint32_t c = 0; c < 256; ++c) {
    probe(keyOf(c + 1, c), found);
    ASSERT_FALSE(found) << c;
  }
}

TEST_F(TTTest, RequestBeyondTheMachineFailsAndKeepsTheTable) {
  const uint64_t request = uint64_t(1) << 40;
  // The capped count of 1 << 31 clusters at 32 bytes each gives the 64 GiB.
  const uint64_t tableBytes = uint64_t(TranspositionTable::clustersFor(request)) * sizeof(TTCluster);
  if (memoryCanHold(tableBytes)) GTEST_SKIP() << "this machine could hold a 64 GiB table";

  const uint64_t key = keyOf(123, 45);
  bool found;
  probe(key, found)->save(key, 31000, 1, BOUND_EXACT, 9, M2, 3, 0);
  EXPECT_FALSE(tt.resize(request));
  EXPECT_EQ(tt.clusterCount(), 256u);
  TTEntry* e = probe(key, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(e->load().move, M2);
  EXPECT_EQ(e->load().valueAt(1), 31000);
}

// Two threads writing the same slot at once can leave the first word of one
// write beside the second word of the other; such an entry must read as a
// miss, never as data of the position.
TEST_F(TTTest, TornEntryIsNotTrusted) {
  const uint64_t key = keyOf(0x5A5A5A5A, 12);
  bool found;
  TTEntry* e = probe(key, found);
  TTEntry a, b;
  put(&a, key, 100, 10, BOUND_LOWER, 9, 1, M1);
  put(&b, key, -200, 20, BOUND_UPPER, 3, 2, M2);
  unsigned char bytes[sizeof(TTEntry)];
  std::memcpy(bytes, &a, 8);       // word 0: move and folded key of one write
  std::memcpy(bytes + 8, reinterpret_cast<unsigned char*>(&b) + 8, 8);  // word 1 of the other
  std::memcpy(static_cast<void*>(e), bytes, sizeof bytes);

  EXPECT_FALSE(e->holds(key));
  probe(key, found);
  EXPECT_FALSE(found);
  std::memcpy(static_cast<void*>(e), &a, sizeof a);  // an untorn write reads back whole
  EXPECT_EQ(probe(key, found)->load().valueAt(1), 100);
  EXPECT_TRUE(found);
}

// The counter runs without any resize() call. Entry ages rely on this wrap to 0.
TEST(TTGeneration, WrapsAt16Bits) {
  TranspositionTable tt;
  for (int i = 0; i < 65535; ++i) tt.newSearch();
  EXPECT_EQ(tt.generation(), 65535);
  tt.newSearch();
  EXPECT_EQ(tt.generation(), 0);
}

}  // namespace
}  // namespace tavlik
