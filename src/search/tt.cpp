#include "search/tt.h"

#include <cassert>
#include <cstring>

namespace tavlik {

namespace {
constexpr uint64_t RESERVED_BYTES = 104857600;  // left for the rest of the engine
constexpr int MIN_CLUSTER_BITS = 8;
constexpr int MAX_CLUSTER_BITS = 31;
}  // namespace

uint32_t TranspositionTable::clustersFor(uint64_t bytes) {
  if (bytes > RESERVED_BYTES) bytes -= RESERVED_BYTES;
  if (bytes == 0) return uint32_t(DEFAULT_CLUSTERS);
  int bits = MIN_CLUSTER_BITS;
  while (bits < MAX_CLUSTER_BITS && (sizeof(TTCluster) << (bits + 1)) < bytes) ++bits;
  return uint32_t(1) << bits;
}

bool TranspositionTable::resize(uint64_t bytes) { return resizeClusters(clustersFor(bytes)); }

bool TranspositionTable::resizeClusters(uint32_t count) {
  if (count == clusterCount_) return true;

  const uint64_t tableBytes = uint64_t(count) * sizeof(TTCluster);
  if (!memoryCanHold(tableBytes)) return false;
  LargeBlock fresh = LargeBlock::allocate(tableBytes);  // already zeroed
  if (fresh.empty()) return false;

  block_ = std::move(fresh);
  table_ = static_cast<TTCluster*>(block_.data());
  clusterCount_ = count;
  // Touch every page now: a fresh mapping is committed page by page on first
  // use, and those faults (slow on virtual machines) must not land inside a
  // timed search.
  clear();
  return true;
}

void TranspositionTable::clear() {
  if (table_) std::memset(static_cast<void*>(table_), 0, uint64_t(clusterCount_) * sizeof(TTCluster));
}

TTEntry* TranspositionTable::probe(uint64_t key, bool& found) const {
  TTEntry* const e = clusterOf(key)->entry;
  const uint32_t k = upperKey(key);
  const TTData d[2] = {e[0].load(), e[1].load()};
  for (int i = 0; i < 2; ++i) {
    if (d[i].key == 0 || d[i].key == k) {
      found = d[i].key != 0;
      assert(!found || d[i].plausible());
      return &e[i];
    }
  }
  found = false;
  return keepWorth(d[1]) < keepWorth(d[0]) ? &e[1] : &e[0];
}

}  // namespace tavlik
