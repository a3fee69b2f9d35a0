// Commands that control the search: YXNBEST (several best lines), YXSTOP (end
// the running search), YXHASHCLEAR (forget the transposition table) and
// YXSHOWINFO (the limits the engine accepts).
//
// Threads: the command thread. YXSTOP also runs while a search is thinking; it
// touches only the pool's stop flag.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavlik {

class Engine;
class Position;

// YXNBEST n: n principal variations from now on, for 1 <= n <= the number of
// legal moves; any other argument is answered "ERROR bad PV count" and keeps
// the count in force. Then the search of a move request.
void handleNBest(Engine& engine, std::string_view arguments);

// Empty squares, less Black's forbidden points when Black is to move.
int64_t legalMoveCount(const Position& pos);
void handleStop(Engine& engine);
void handleHashClear(Engine& engine);
void handleShowInfo(Engine& engine);

}  // namespace tavlik
