// Commands that control the search: YXNBEST (several best lines), YXSTOP (end
// the running search), YXHASHCLEAR (forget the transposition table) and
// YXSHOWINFO (the limits the engine accepts).
//
// Threads: the command thread. YXSTOP also runs while a search is thinking; it
// touches only the pool's stop flag.
#pragma once

#include <string_view>

namespace tavlik {

class Engine;

void handleNBest(Engine& engine, std::string_view arguments);
void handleStop(Engine& engine);
void handleHashClear(Engine& engine);
void handleShowInfo(Engine& engine);

}  // namespace tavlik
