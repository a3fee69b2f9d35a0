// The transposition table: one process-wide hash table of search results
// shared by every search thread. A node probes it with the Position's 64-bit
// key, may cut off on a stored bound, orders a stored move first and reuses a
// stored static evaluation, then writes its own result into the entry the
// probe returned (there is no separate store call).
//
// The low bits of the key select a 32-byte cluster of two entries; the upper
// 32 bits are kept in the entry to recognise the position.
//
// Entry, 16 bytes:
//
//   offset  0  uint32  move        best or refuting Move word, 0 if none
//   offset  4  uint32  key         upper 32 key bits; 0 marks an empty entry
//   offset  8  int16   value       search value, proven results re-based by ply
//   offset 10  int16   eval        static evaluation, VALUE_NONE if none
//   offset 12  uint16  generation  table generation when written
//   offset 14  uint8   bound       Bound below
//   offset 15  int8    depth       search depth + 6 (6 means depth 0)
//
// A proven win or loss is stored as "decided so many plies below this node":
// +ply going in and -ply coming out for wins, the reverse for losses, so an
// entry reads the same wherever the position is reached. Results proven by the
// threat assessment get depth + 12 (205, read as -51, when depth + 6 >= 199).
//
// Concurrency: entries are read and written without locks; a torn entry is
// kept harmless by the key check, the value-range check of the callers and the
// picker's test that a table move's square is empty. resize(), clear() and
// newSearch() run only while no search runs (newSearch on the main search
// thread at the start of its search).
#pragma once

#include <cstdint>

#include "board/move.h"
#include "search/memory.h"
#include "search/score.h"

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

struct TTEntry {
  Move move;
  uint32_t key;
  int16_t value;
  int16_t eval;
  uint16_t generation;
  uint8_t bound;
  int8_t depth;

  bool holds(uint64_t positionKey) const { return key == upperKey(positionKey); }
  int valueAt(int ply) const { return valueFromTT(value, ply); }
  int searchDepth() const { return depth - TT_DEPTH_OFFSET; }

  // Everything but the move. `storedValue` is already re-based.
  void write(uint64_t positionKey, int storedValue, int evaluation, Bound b, int8_t depthField, uint16_t gen) {
    key = upperKey(positionKey);
    value = int16_t(storedValue);
    eval = int16_t(evaluation);
    bound = b;
    depth = depthField;
    generation = gen;
  }

  // A searched node's result. The same position keeps its move unless a new
  // one is given, and its data unless the new depth is not more than 4 below
  // the stored one or the bound is exact. Another position is overwritten.
  void save(uint64_t positionKey, int v, int ply, Bound b, int searchedDepth, Move m, int evaluation, uint16_t gen) {
    if (holds(positionKey)) {
      if (m) move = m;
      if (searchedDepth + TT_DEPTH_OFFSET > depth - 4 || b == BOUND_EXACT)
        write(positionKey, valueToTT(v, ply), evaluation, b, depthByte(searchedDepth), gen);
    } else {
      move = m;
      write(positionKey, valueToTT(v, ply), evaluation, b, depthByte(searchedDepth), gen);
    }
  }

  // A static evaluation after a probe miss: no value, no bound, depth byte 0.
  // The same position is overwritten (keeping its move) only below depth byte 4.
  void saveEval(uint64_t positionKey, int evaluation, uint16_t gen) {
    if (holds(positionKey)) {
      if (depth >= 4) return;
    } else {
      move = MOVE_NONE;
    }
    write(positionKey, VALUE_NONE, evaluation, BOUND_NONE, 0, gen);
  }

  // A result proven by the threat assessment: exact, no evaluation.
  void saveProven(uint64_t positionKey, int v, int ply, int searchedDepth, uint16_t gen) {
    if (!holds(positionKey)) move = MOVE_NONE;
    write(positionKey, valueToTT(v, ply), VALUE_NONE, BOUND_EXACT, provenDepthByte(searchedDepth), gen);
  }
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

  LargeBlock block_;
  TTCluster* table_ = nullptr;
  uint32_t clusterCount_ = 0;
  uint16_t generation_ = 0;
};

// The one table of the process.
extern TranspositionTable TT;

}  // namespace tavlik
