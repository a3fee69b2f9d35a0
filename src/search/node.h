// Small steps every search node shares.
#pragma once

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

}  // namespace tavlik
