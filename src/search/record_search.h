// What a finished search adds to the opening database: a record for the root
// position when its result is proven, and one for the position after the
// first move of every principal variation that has a value.
#pragma once

#include <cstddef>

namespace tavlik {

class MainThread;
class OpeningDatabase;

// Runs on the main search thread after the move has been reported.
void recordSearch(OpeningDatabase& db, MainThread& main, size_t multiPv);

}  // namespace tavlik
