// The search context every test process shares: built once at start-up like
// the engine's own, with a small transposition table and one search thread.
#pragma once

#include "search/thread.h"

namespace tavlik::test {

SearchContext& testSearch();

}  // namespace tavlik::test
