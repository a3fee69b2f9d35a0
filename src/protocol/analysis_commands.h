// Commands that describe the game without changing it: YXSHOWFORBID and
// YXSHOWFORBIDREASON (Black's forbidden points), YXRESULT (who has won) and EVAL (the static threat
// assessment, run for its own sake).
//
// Threads: the command thread. YXRESULT may run while a search is thinking;
// it reads the game Position under the Engine's positionLock, so the search's
// final move is never seen half-made.
#pragma once

#include <string>
#include <string_view>

namespace tavlik {

class Engine;
class Position;

// "FORBID " followed by every square forbidden to Black as four digits, x then
// y with two digits each, in ascending order of x and then y, and a final ".":
// "FORBID 07120803." for (7,12) and (8,3), "FORBID ." for none. The squares are
// those of class 1 in Black's threat list of the current state.
std::string forbidText(const Position& pos);

// The same squares in the same order, each with the rule it breaks:
// "FORBID", then for every square a blank and "x,y,reason" with x and y in
// decimal without leading zeros and the reason "33" (double three), "44"
// (double four) or "6" (overline), then a final ".":
// "FORBID 7,12,33 8,3,6." for those two squares, "FORBID ." for none (the
// same empty answer as forbidText). One reason per square, the first of
// overline, double four, double three that applies.
std::string forbidReasonText(const Position& pos);

// "BLACK" when Black has an exact five on the board, "WHITE" when White has
// five or more (a Black overline wins nothing); when both stand, the side
// that moved last (Black when the number of stones, blocks not counted, is
// odd). Else "DRAW" when every square is filled, else "NONE".
std::string_view gameResult(const Position& pos);

void handleShowForbid(Engine& engine);        // sends forbidText
void handleShowForbidReason(Engine& engine);  // sends forbidReasonText
void handleResult(Engine& engine);      // sends "MESSAGE RESULT " + gameResult
void handleEval(Engine& engine);        // assesses the side to move, sends nothing

}  // namespace tavlik
