// Where the game commands hand over to the search: starting the search of a
// move request, and forgetting what earlier searches of the game remembered.
//
// Both run on the command thread.
#pragma once

#include "search/limits.h"

namespace tavlik {

class Engine;
class Position;

// Starts the search of the Engine's position for a move request (BEGIN, TURN,
// BOARD and the like). The answer, a line "x,y", is sent by the search when
// it ends. When the game is over (a five stands, or no square is empty) the
// answer is "ERROR game is over" instead, and nothing is searched.
void startSearch(Engine& engine);

// A game's move request (BEGIN, TURN, BOARD): answered at once from the
// opening book when a clock runs, the book is on (INFO USEBOOK) and it holds
// the position; otherwise searched as by startSearch. Analysis without a
// clock always searches.
void answerMoveRequest(Engine& engine);

// Whether the game on `pos` has ended: a five (or a Black overline) stands or
// no square is empty.
bool gameIsOver(const Position& pos);

// The limits of a normal move request, from the Engine's INFO settings.
SearchLimits moveRequestLimits(const Engine& engine);

// A new game or a new board: the search forgets the score trend it kept over
// the moves of the game.
void resetGameMemory(Engine& engine);

}  // namespace tavlik
