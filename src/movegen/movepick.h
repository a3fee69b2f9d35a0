// The move picker hands the search one move at a time, best first, generating
// moves lazily in stages so that a cut-off after the first moves saves the
// cost of generating and scoring the rest.
//
// Normal mode (the side to move is not under a winning threat):
//   table move, threat moves by score, killer, counter move, quiet moves by score.
// Defence mode (the side to move must answer a threat):
//   table move, defence moves by score, nothing else.
//
// Generated moves are scored once: main history + the continuation rows of
// the moves 1, 2, 4 and 6 plies back + the shape odds of the stage's table
// (shape_order.h: the square's classes, line codes and positional value).
// The search hands the picker these tables and its killer and counter move. Selection is a
// partial selection sort (ties keep generation order). A set of tried squares
// makes duplicate entries from the generators harmless: no square is returned
// twice.
//
// A picker lives in the stack frame of one search node; it allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "board/move.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "movegen/history.h"
#include "movegen/shape_order.h"

namespace tavlik {

// The continuation rows of the moves 1, 2, 4 and 6 plies back; null where
// there is none (in front of the root, after a null move).
using ContinuationRows = std::array<const ContinuationRow*, 4>;

// Normal mode or defence mode (see above).
enum class PickMode : bool { NORMAL, DEFENCE };

class MovePicker {
 public:
  // ttMove must be MOVE_NONE unless its square is on the board and empty.
  MovePicker(const Position& pos, const SearchStats& stats, const ContinuationRows& rows, Move ttMove, Move killer,
             Move counterMove, PickMode mode);

  // The next move, or MOVE_NONE when the list is exhausted. skipQuiets stops the
  // quiet stage only; threat moves, killer and counter move still come out.
  Move nextMove(bool skipQuiets = false);

 private:
  enum Stage : int {
    TT_NORMAL,
    GENERATE_THREATS,
    THREATS,
    KILLER,
    COUNTER,
    GENERATE_QUIETS,
    QUIETS,
    TT_DEFENCE,
    GENERATE_DEFENCES,
    DEFENCES,
    FINISHED,
  };

  void scoreMoves(const ShapeOdds& odds);
  Move selectBest();
  bool tried(Square s) const { return (triedSquares_[squareX(s)] >> squareY(s)) & 1; }
  void markTried(Square s) { triedSquares_[squareX(s)] |= 1u << squareY(s); }
  void startTried();
  bool acceptRefutation(Move m);
  bool threatsSuffice() const;

  const Position& pos_;
  const SearchStats& stats_;
  const ContinuationRows rows_;
  Move counterMove_;
  Move ttMove_;
  Move killer_;
  int stage_;
  MoveEntry* current_;
  MoveEntry* end_;
  uint32_t triedSquares_[MAX_BOARD];
  MoveEntry moves_[MAX_GENERATED_MOVES];
};

}  // namespace tavlik
