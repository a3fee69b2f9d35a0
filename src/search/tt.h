// The transposition table: the hash table of search results that all threads
// of a search context share. A node probes it with the Position's 64-bit
// key, may cut off on a stored bound, orders a stored move first and reuses a
// stored static evaluation, then writes its own result into the entry the
// probe returned (there is no separate store call).
//
// The low bits of the key select a 32-byte cluster of two entries; the upper
// 32 bits are kept in the entry to recognise the position.
//
// An entry (16 bytes, drawn at TTEntry below) holds:
//   move        best or refuting Move word, 0 if none
//   key         upper 32 key bits; 0 marks an empty entry
//   value       search value, proven results re-based by ply
//   eval        static evaluation, VALUE_NONE if none
//   generation  table generation when written
//   bound       Bound below
//   depth       search depth + 6 (6 means depth 0)
//
// A proven win or loss is stored as "decided so many plies below this node":
// +ply going in and -ply coming out for wins, the reverse for losses, so an
// entry reads the same wherever the position is reached. Results proven by the
// threat assessment get depth + 12 (205, read as -51, when depth + 6 >= 199).
//
// Concurrency: every search thread reads and writes the table without locks.
// An entry is two 64-bit words, each loaded and stored atomically; the stored
// key is folded with the data word, so an entry whose two words come from two
// different writes (torn) no longer matches its key and reads as a miss.
// resize(), clear() and newSearch() run only while no search runs (newSearch
// on the main search thread before it wakes the helpers).
#pragma once

#include <atomic>
#include <cstdint>

#include "board/move.h"
#include "search/memory.h"
#include "search/score.h"
#include "search/tuning.h"

namespace tavlik {

enum Bound : uint8_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

constexpr int TT_DEPTH_OFFSET = 6;
constexpr int TT_PROVEN_DEPTH_OFFSET = 12;
constexpr int TT_PROVEN_DEPTH_CAP = 205;  // stored when depth + 6 reaches 199

// Win and loss values re-based by the ply of the node that stores or reads;
// every other value, VALUE_NONE included, passes unchanged.
constexpr int valueToTT(int v, int ply) {
  if (v == VALUE_NONE) return v;
  return isWin(v) ? v + ply : isLoss(v) ? v - ply : v;
}
constexpr int valueFromTT(int v, int ply) {
  if (v == VALUE_NONE) return v;
  return isWin(v) ? v - ply : isLoss(v) ? v + ply : v;
}

constexpr int8_t depthByte(int depth) { return int8_t(depth + TT_DEPTH_OFFSET); }
constexpr int8_t provenDepthByte(int depth) {
  return depth + TT_DEPTH_OFFSET < 199 ? int8_t(depth + TT_PROVEN_DEPTH_OFFSET) : int8_t(TT_PROVEN_DEPTH_CAP);
}

constexpr uint32_t upperKey(uint64_t key) { return uint32_t(key >> 32); }

// A decoded copy of an entry.
struct TTData {
  Move move = MOVE_NONE;
  uint32_t key = 0;
  int16_t value = 0;
  int16_t eval = 0;
  uint16_t generation = 0;
  uint8_t bound = BOUND_NONE;
  int8_t depth = 0;

  bool holds(uint64_t positionKey) const { return key == upperKey(positionKey); }
  int valueAt(int ply) const { return valueFromTT(value, ply); }
  int searchDepth() const { return depth - TT_DEPTH_OFFSET; }
  // What any save can write: a checked build tests every entry a probe finds.
  bool plausible() const {
    const auto scoreOk = [](int v) { return v == VALUE_NONE || (v >= -VALUE_INFINITE && v <= VALUE_INFINITE); };
    return bound <= BOUND_EXACT && scoreOk(value) && scoreOk(eval) &&
           (squareOf(move) < SQUARE_SLOTS || move == MOVE_NULL) &&
           (depth >= 0 || depth == int8_t(TT_PROVEN_DEPTH_CAP));
  }

  // Everything but the move. `storedValue` is already re-based.
  void set(uint64_t positionKey, int storedValue, int evaluation, Bound b, int8_t depthField, uint16_t gen) {
    key = upperKey(positionKey);
    value = int16_t(storedValue);
    eval = int16_t(evaluation);
    bound = b;
    depth = depthField;
    generation = gen;
  }
};

// One slot of the table, as stored:
//
//   word 0  bits  0-31  move
//           bits 32-63  upper key bits XOR both halves of word 1
//   word 1  bits  0-15  value    bits 16-31  eval
//           bits 32-47  generation
//           bits 48-55  bound    bits 56-63  depth
//
// An empty slot is all zeros and decodes to key 0.
class TTEntry {
 public:
  TTData load() const {
    const uint64_t w0 = std::atomic_ref<const uint64_t>(words_[0]).load(std::memory_order_relaxed);
    const uint64_t w1 = std::atomic_ref<const uint64_t>(words_[1]).load(std::memory_order_relaxed);
    TTData d;
    d.move = Move(w0);
    d.key = uint32_t(w0 >> 32) ^ fold(w1);
    d.value = int16_t(w1);
    d.eval = int16_t(w1 >> 16);
    d.generation = uint16_t(w1 >> 32);
    d.bound = uint8_t(w1 >> 48);
    d.depth = int8_t(w1 >> 56);
    return d;
  }

  void store(const TTData& d) {
    const uint64_t w1 = uint64_t(uint16_t(d.value)) | uint64_t(uint16_t(d.eval)) << 16 |
                        uint64_t(d.generation) << 32 | uint64_t(d.bound) << 48 | uint64_t(uint8_t(d.depth)) << 56;
    const uint64_t w0 = uint64_t(d.move) | uint64_t(d.key ^ fold(w1)) << 32;
    std::atomic_ref<uint64_t>(words_[1]).store(w1, std::memory_order_relaxed);
    std::atomic_ref<uint64_t>(words_[0]).store(w0, std::memory_order_relaxed);
  }

  bool holds(uint64_t positionKey) const { return load().holds(positionKey); }

  // A searched node's result. The same position keeps its move unless a new
  // one is given, and its data unless the new depth is less than
  // TT_REPLACE_DEPTH_MARGIN below the stored one or the bound is exact.
  // Another position is overwritten.
  void save(uint64_t positionKey, int v, int ply, Bound b, int searchedDepth, Move m, int evaluation, uint16_t gen) {
    TTData d = load();
    if (d.holds(positionKey)) {
      if (m) d.move = m;
      if (searchedDepth + TT_DEPTH_OFFSET > d.depth - TT_REPLACE_DEPTH_MARGIN || b == BOUND_EXACT)
        d.set(positionKey, valueToTT(v, ply), evaluation, b, depthByte(searchedDepth), gen);
    } else {
      d.move = m;
      d.set(positionKey, valueToTT(v, ply), evaluation, b, depthByte(searchedDepth), gen);
    }
    store(d);
  }

  // A static evaluation after a probe miss: no value, no bound, depth byte 0.
  // The same position is overwritten (keeping its move) only below depth byte
  // TT_STATIC_KEEP_DEPTH.
  void saveEval(uint64_t positionKey, int evaluation, uint16_t gen) {
    TTData d = load();
    if (d.holds(positionKey)) {
      if (d.depth >= TT_STATIC_KEEP_DEPTH) return;
    } else {
      d.move = MOVE_NONE;
    }
    d.set(positionKey, VALUE_NONE, evaluation, BOUND_NONE, 0, gen);
    store(d);
  }

  // A result proven by the threat assessment: exact, no evaluation.
  void saveProven(uint64_t positionKey, int v, int ply, int searchedDepth, uint16_t gen) {
    TTData d = load();
    if (!d.holds(positionKey)) d.move = MOVE_NONE;
    d.set(positionKey, valueToTT(v, ply), VALUE_NONE, BOUND_EXACT, provenDepthByte(searchedDepth), gen);
    store(d);
  }

 private:
  static constexpr uint32_t fold(uint64_t w) { return uint32_t(w) ^ uint32_t(w >> 32); }

  uint64_t words_[2];
};

struct alignas(32) TTCluster {
  TTEntry entry[2];
};

static_assert(sizeof(TTEntry) == 16, "an entry is 16 bytes");
static_assert(sizeof(TTCluster) == 32, "a cluster is 32 bytes");

class TranspositionTable {
 public:
  static constexpr uint64_t DEFAULT_CLUSTERS = 1u << 22;  // 128 MiB, for a request of 0
  static constexpr uint32_t MIN_CLUSTERS = 256;           // 8 KiB, the smallest table

  // Clusters for a request of `bytes`: after 100 MiB is taken off large
  // requests, the smallest power of two whose table is at least half of what
  // remains, from 256 up to 2^31.
  static uint32_t clustersFor(uint64_t bytes);

  // Size the table for a request of `bytes`. The same cluster count keeps the
  // contents; another gets a new zeroed table. Returns false, keeping the
  // previous table and its contents, when the new one cannot be had, also
  // when it is larger than the machine can provide.
  bool resize(uint64_t bytes);
  // The same for a count of clusters chosen by the caller (a power of two).
  bool resizeClusters(uint32_t count);
  void clear();
  void newSearch() { ++generation_; }

  // The entry for `key` and whether it holds that position; on a miss, the
  // entry to replace. The table must have been sized.
  TTEntry* probe(uint64_t key, bool& found) const;
  void prefetch(uint64_t key) const { __builtin_prefetch(clusterOf(key)); }

  uint32_t clusterCount() const { return clusterCount_; }
  // Bytes the table's block takes from the address space.
  uint64_t mappedBytes() const { return block_.size(); }
  uint16_t generation() const { return generation_; }

 private:
  TTCluster* clusterOf(uint64_t key) const { return table_ + (key & (clusterCount_ - 1)); }
  // What an entry is worth keeping: its depth byte less the searches since it
  // was written. The age wraps with the counter, so entries written just
  // before it wrapped still count as old.
  int keepWorth(const TTData& d) const { return d.depth - int(uint16_t(generation_ - d.generation)); }

  LargeBlock block_;
  TTCluster* table_ = nullptr;
  uint32_t clusterCount_ = 0;
  uint16_t generation_ = 0;
};

}  // namespace tavlik
