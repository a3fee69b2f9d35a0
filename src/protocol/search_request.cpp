#include "protocol/search_request.h"

#include <algorithm>

#include "protocol/engine.h"
#include "search/root.h"
#include "search/thread.h"

namespace tavlik {

// Game time assumed when the front end sets a turn limit but no match clock.
constexpr int UNLIMITED_GAME_TIME = 1 << 30;

// The limits of a move request from the INFO settings. Without any time
// setting the search runs to MAX_DEPTH (analysis). A turn limit of 0 means
// none: the match clock alone then decides the budget; and a turn limit
// without any match clock is the whole budget of the move.
SearchLimits moveRequestLimits(const Engine& engine) {
  SearchLimits limits;
  limits.excludedSquares.assign(engine.excludedSquares.begin(), engine.excludedSquares.end());
  const bool matchClock = engine.timeLeft > 0 || engine.timeoutMatch > 0;
  limits.time = int(std::max<int64_t>(int64_t(engine.timeLeft) - 10, 0));  // TIME_LEFT may be INT_MIN
  if (!matchClock && engine.timeoutTurn > 0) limits.time = UNLIMITED_GAME_TIME;
  limits.increment = engine.timeIncrement;
  limits.depth = limits.time == 0 ? engine.maxDepth : 0;
  limits.turnTime = engine.timeoutTurn > 0 ? std::max(engine.timeoutTurn - 10, 0) : limits.time;
  limits.moveOverhead = int(uint32_t(engine.timeoutMatch) >> 10);
  limits.boardArea = engine.position->width() * engine.position->height();
  limits.nodes = uint64_t(std::max<int64_t>(engine.maxNodes, 0));
  limits.multiPv = engine.multiPv;
  limits.startTime = now();
  return limits;
}

void startSearch(Engine& engine) {
  // Raised here rather than when the search thread starts, so that no command
  // slips past the search-mode guard in between.
  engine.searchStarted();
  startThinking(engine.search, *engine.position, moveRequestLimits(engine), &engine, true);
}

void resetGameMemory(Engine& engine) { engine.trend.reset(); }

}  // namespace tavlik
