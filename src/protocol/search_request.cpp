#include "protocol/search_request.h"

#include <algorithm>
#include <optional>

#include "board/position.h"
#include "database/book.h"
#include "protocol/analysis_commands.h"
#include "protocol/engine.h"
#include "protocol/game_record.h"
#include "protocol/info.h"
#include "protocol/output.h"
#include "search/root.h"
#include "search/thread.h"
#include "search/timeman.h"

namespace tavlik {

namespace {

// Game time assumed when the front end sets a turn limit but no match clock.
constexpr int UNLIMITED_GAME_TIME = 1 << 30;
// Kept back from every limit the front end gives, for the answer to travel.
constexpr int LIMIT_MARGIN = 10;
// A clock that allows less than this (ms) would stop the search inside its
// first iteration, before every root move has been looked at; such a move
// gets the minimal search instead.
constexpr int FAST_MOVE_BUDGET = 30;
// The minimal search: one iteration sees a five to make and, through the
// defence-only root list, a four to block.
constexpr int FAST_MOVE_DEPTH = 1;

bool matchClockRuns(const Engine& engine) {
  const bool unlimitedMatch = engine.timeoutMatchGiven && engine.timeoutMatch == 0;
  return engine.timeoutMatch > 0 || (engine.timeLeftGiven && !unlimitedMatch);
}

bool turnLimitRuns(const Engine& engine) { return engine.timeoutTurnGiven && engine.timeoutTurn > 0; }

// The book's move for a game's move request, when one applies.
std::optional<Square> bookAnswer(const Engine& engine) {
  const bool clockRuns = matchClockRuns(engine) || turnLimitRuns(engine);
  if (!engine.useBook || !clockRuns || gameIsOver(*engine.position)) return std::nullopt;
  const std::optional<Square> s = bookMove(*engine.position);
  if (!s) return std::nullopt;
  for (Move excluded : engine.excludedSquares)
    if (squareOf(excluded) == *s) return std::nullopt;
  return s;
}

}  // namespace

// The limits of a move request from the INFO settings:
// - no match clock and no turn limit: analysis, to MAX_DEPTH;
// - a turn limit without a match clock: the turn limit is the whole budget;
// - a match clock (TIMEOUT_MATCH, or a TIME_LEFT given while no TIMEOUT_MATCH
//   0 said the match has no limit): the time left (the whole match time while
//   no TIME_LEFT has come) capped by the turn limit;
//   a turn limit of 0, or a clock that leaves almost nothing, asks for an
//   answer as fast as possible: the minimal search.
// The clock runs from the arrival of the command that asked for the move.
SearchLimits moveRequestLimits(const Engine& engine) {
  SearchLimits limits;
  limits.excludedSquares.assign(engine.excludedSquares.begin(), engine.excludedSquares.end());
  limits.increment = engine.timeIncrement;
  limits.moveOverhead = int(uint32_t(engine.timeoutMatch) >> 10);
  limits.boardArea = engine.position->width() * engine.position->height();
  limits.nodes = uint64_t(std::max<int64_t>(engine.maxNodes, 0));
  limits.multiPv = engine.multiPv;
  limits.startTime = engine.commandArrival > 0 ? engine.commandArrival : now();

  const bool matchClock = matchClockRuns(engine);
  const bool turnLimit = turnLimitRuns(engine);
  if (!matchClock && !turnLimit) {
    limits.depth = engine.maxDepth;
    return limits;
  }

  const int left = engine.timeLeftGiven       ? engine.timeLeft
                   : engine.timeoutMatch > 0 ? engine.timeoutMatch
                                             : UNLIMITED_GAME_TIME;
  limits.time = std::max(left - LIMIT_MARGIN, 0);
  limits.turnTime = turnLimit                 ? std::max(engine.timeoutTurn - LIMIT_MARGIN, 0)
                    : engine.timeoutTurnGiven ? 0  // TIMEOUT_TURN 0: as fast as possible
                                              : limits.time;

  // The budget the search will compute for itself, to see whether a clock is
  // worth running at all.
  const Position& pos = *engine.position;
  SearchLimits planned = limits;
  planned.movesToGo = movesToGoFor(limits.boardArea - int(pos.stoneCount()));
  TimeManager tm;
  tm.initTime(planned, int(pos.stoneCount()), 0);
  if (tm.maximumTime < FAST_MOVE_BUDGET) limits.depth = FAST_MOVE_DEPTH;
  return limits;
}

// A Black overline wins nothing, but the search sees a five there and has no
// move to offer either.
bool gameIsOver(const Position& pos) {
  return gameResult(pos) != "NONE" || pos.classCount(Colour::X, CLASS_FIVE) > 0 ||
         pos.classCount(Colour::O, CLASS_FIVE) > 0;
}

void startSearch(Engine& engine) {
  if (gameIsOver(*engine.position)) {
    engine.sendText("ERROR game is over");
    return;
  }
  allocatePendingTable(engine);
  // Raised here rather than when the search thread starts, so that no command
  // slips past the search-mode guard in between.
  engine.searchStarted();
  startThinking(engine.search, *engine.position, moveRequestLimits(engine), &engine, true);
}

void answerMoveRequest(Engine& engine) {
  const std::optional<Square> s = bookAnswer(engine);
  if (!s) {
    startSearch(engine);
    return;
  }
  const int x = squareX(*s), y = squareY(*s);
  playOwn(engine, x, y);
  logExchange("bestmove", moveToText(makeMove(*s, Colour::X), engine.position->width(), engine.guiMode != 0));
  engine.sendMessage("book");
  engine.sendPoint(x, y);
}

void resetGameMemory(Engine& engine) { engine.trend.reset(); }

}  // namespace tavlik
