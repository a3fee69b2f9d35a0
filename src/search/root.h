// Starting a search: the root position is copied into every search thread,
// the root moves are generated and filtered, and the main thread is woken.
//
// startThinking runs on the command thread and returns at once; a caller that
// needs the result waits with context.threads.main()->waitForSearchFinished()
// and then reads context.resultMove() and context.resultScore().
#pragma once

#include <vector>

#include "board/position.h"
#include "search/limits.h"
#include "search/root_move.h"
#include "threats/vcf.h"

namespace tavlik {

class SearchContext;
class SearchListener;

void startThinking(SearchContext& context, const Position& root, const SearchLimits& limits,
                   SearchListener* listener, bool reportMove);

// The moves worth searching at the root of `pos` (generator order, duplicates
// removed, excluded squares and the search-move restriction applied, with the
// wider fallback list when that leaves nothing and squares are excluded).
std::vector<RootMove> generateRootMoves(Position& pos, const SearchLimits& limits);

// The moves the generators offer for the side to move (steps shared by the
// root, the Swap2 commands and the database query): defences when it must
// defend, else threats plus, when they do not settle the game, quiet moves.
// Duplicates removed; empty when a five stands.
std::vector<Move> candidateMoves(Position& pos);

// Keep only the fastest proven wins when there is one, drop proven losses when
// a move does not lose, and drop moves that reach a position equal up to board
// symmetry to an earlier one. Consults the opening database when given one.
void filterRootMoves(Position& pos, std::vector<RootMove>& moves, SearchListener* listener);

// Wins by continuous fours, on the main search thread before its search,
// within `timer`. A move after which the opponent wins by fours counts as a
// proven loss and is dropped when another move does not lose. When the mover
// wins by fours (one line asked for), the moves are cut down to its first
// four and `fourWin` holds that move with the win's score and line;
// otherwise its move is MOVE_NONE.
void checkFourWins(Position& pos, std::vector<RootMove>& moves, RootMove& fourWin, const SearchLimits& limits,
                   const VcfTimer& timer);

}  // namespace tavlik
