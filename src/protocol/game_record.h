// The game record: placing and taking back stones on the Engine's game
// Position, starting a new board and choosing which owner plays Black.
//
// Owners are colours: the engine's own stones are X, the opponent's O. A
// placed stone is given by its colour bits (COLOUR_X, COLOUR_O, or
// COLOUR_BLOCK for a blocked square). The Position checks nothing; these
// functions make sure a stone goes on an empty square of the board and answer
// a bad move in the protocol's words.
//
// Threads: the command thread, between searches. playOwn is also called by
// the search to play its final move; placing holds the Engine's
// positionLock, so readers that run during a search never see a half-made
// move.
#pragma once

#include <cstdint>

#include "board/colour.h"

namespace tavlik {

class Engine;

// Places a stone of colour bits `colour` on (x, y). Off the board or on an
// occupied square it sends "ERROR my move [x,y]" (X), "ERROR opponent's move
// [x,y]" (O) or "ERROR blocking move [x,y]" (a block) and leaves the board as
// it was. Returns whether the stone was placed. Making a move gives the turn to
// the other owner (X after a block).
bool playStone(Engine& engine, int64_t x, int64_t y, uint32_t colour);
bool playOwn(Engine& engine, int64_t x, int64_t y);
bool playOpponent(Engine& engine, int64_t x, int64_t y);

// Whether a game-record change answers "OK".
enum class SendOk : bool { No, Yes };

// Takes back the stone or block on (x, y), for `owner`. When the owner is X
// the side to move ends as it was before; otherwise the turn passes back.
// Sends "OK" when `reply` says so. A square off the board or empty is answered
// "ERROR takeback move [x,y] = 0" and changes nothing.
//
// The last move placed is simply undone. Any earlier one is removed by
// replaying the game without it on a reset board (the state stack can undo
// only its top); Black's owner stays, and the opening count is kept but never
// above the new stone count.
void takeBack(Engine& engine, int x, int y, Colour owner, SendOk reply);

// Starts an empty board of width x height (both 5 to 20, checked by the
// caller) in place of the game: the Engine's board size follows, X is Black
// and the GUI mode carries over. Sends "OK" when `reply` says so.
void newBoard(Engine& engine, int width, int height, SendOk reply);

// Makes `owner` Black and selects the pattern tables
// for that colour assignment. When Black changes hands the stones already on
// the board are placed again under the new rules, on the same Position.
void selectBlack(Engine& engine, Colour owner);

}  // namespace tavlik
