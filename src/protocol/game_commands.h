// The commands that build or change the game: START, WSTART, RECTSTART,
// RESTART, BEGIN, TURN, PLAY, TAKEBACK, BOARD, YXBOARD, YXBLOCK and
// YXBLOCKUNDO (YXBLOCKRESET only empties the excluded squares). Each handler
// takes the command's argument text, already upper-cased and trimmed, and
// turns it into calls on the game record (game_record.h) and the search
// request (search_request.h).
//
// BOARD, YXBOARD, YXBLOCK and YXBLOCKUNDO read their follow-up lines from the
// Engine's input until a line containing "DONE". If the input ends first, the
// command ends there (stones and squares read so far stay, nothing is
// searched) and the command loop then ends the program as on END.
//
// Threads: the command thread, never during a search.
#pragma once

#include <string_view>

namespace tavlik {

class Engine;

// START n, or in GUI mode also START height,width (blank or comma between).
// Sends "OK" or "ERROR size of the board"; WSTART sends nothing for the
// one-number form when it succeeds.
enum class StartWord : bool { Start, WStart };
void handleStart(Engine& engine, std::string_view arguments, StartWord word);
// RECTSTART width,height.
void handleRectStart(Engine& engine, std::string_view arguments);
// RESTART: the same board emptied, "OK".
void handleRestart(Engine& engine);
// BEGIN: the engine is Black and moves first.
void handleBegin(Engine& engine);
// TURN x,y: the opponent's stone, then a search. When the point is refused
// (after its error line) the search runs only if the engine is to move.
void handleTurn(Engine& engine, std::string_view arguments);
// PLAY x,y: an own stone, no search.
void handlePlay(Engine& engine, std::string_view arguments);
// TAKEBACK x,y: "OK" or an error line.
void handleTakeBack(Engine& engine, std::string_view arguments);
// BOARD and YXBOARD: read a whole board, then search on BOARD.
enum class AfterBoard : bool { Wait, Search };
void handleBoard(Engine& engine, AfterBoard then);

// The body of BOARD and YXBOARD: a new empty board, then lines "x,y,who"
// (who 1 own stone, 2 opponent stone, 3 block) until "DONE". The owner of the
// first stone listed becomes Black; with no stone the engine is Black. On
// DONE the engine is to move. A line that is not three numbers is answered
// "ERROR x,y,who or DONE expected after BOARD" and ends the board; a `who`
// other than 1 to 3 ends it silently, the lines after it (DONE included)
// being left for the command loop. False when the input ended first.
bool readBoard(Engine& engine);

// The body of YXBLOCK (Add) and YXBLOCKUNDO (Remove): lines "x,y" until "DONE", each
// square added to the excluded squares (duplicates too) or removed from them
// (every copy). A line that is not two numbers is answered "ERROR x,y or DONE
// expected after YXBLOCK" and ends the list; a point outside 0..19 is
// answered "ERROR bad coordinates" and skipped. False when the input ended
// first.
enum class ExcludedEdit : bool { Remove, Add };
bool readExcluded(Engine& engine, ExcludedEdit edit);

}  // namespace tavlik
