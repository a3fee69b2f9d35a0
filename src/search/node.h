// Small steps every search node shares.
#pragma once

#include "movegen/movepick.h"
#include "search/score.h"
#include "search/thread.h"

namespace tavlik {

// Every node publishes its thread's node count; the main thread reads the
// clock and the node budget every so many nodes. Leaf nodes count too: a long
// forcing line must not delay the stop past the time limit.
inline void countNode(SearchThread& thread) {
  thread.publishNodes();
  if (!thread.isMain()) return;
  MainThread& main = static_cast<MainThread&>(thread);
  if (--main.callsCnt <= 0) main.checkTime();
}

// The continuation rows the move picker scores by, from the stack in front of
// the node at ss.
inline ContinuationRows continuationRows(const StackEntry* ss) {
  return {(ss - 1)->continuationHistory, (ss - 2)->continuationHistory, (ss - 4)->continuationHistory,
          (ss - 6)->continuationHistory};
}

}  // namespace tavlik
