#include "movegen/movepick.h"

#include <cstring>
#include <utility>

namespace tavlik {

MovePicker::MovePicker(const Position& pos, const SearchStats& stats, const ContinuationRows& rows, Move ttMove,
                       Move killer, Move counterMove, PickMode mode)
    : pos_(pos),
      stats_(stats),
      rows_(rows),
      counterMove_(counterMove),
      ttMove_(ttMove),
      killer_(killer),
      current_(moves_),
      end_(moves_) {
  const bool hasTT = moveKey(ttMove) != 0;
  if (mode == PickMode::DEFENCE)
    stage_ = hasTT ? TT_DEFENCE : GENERATE_DEFENCES;
  else
    stage_ = hasTT ? TT_NORMAL : GENERATE_THREATS;
}

void MovePicker::startTried() {
  std::memset(triedSquares_, 0, sizeof triedSquares_);
  if (moveKey(ttMove_)) markTried(squareOf(ttMove_));
}

// H + C1 + C2 + C4 + C6 + the stage's shape odds for every generated entry.
void MovePicker::scoreMoves(const ShapeOdds& odds) {
  for (MoveEntry* e = current_; e != end_; ++e) {
    int score = stats_.mainHistory[moveIndex(e->move)];
    for (const ContinuationRow* row : rows_)
      if (row) score += (*row)[e->move];
    e->score = score + shapeOdds(odds, pos_, squareOf(e->move));
  }
}

// First entry with the highest score, swapped to the front; entries on tried
// squares are passed over.
Move MovePicker::selectBest() {
  while (current_ != end_) {
    MoveEntry* best = current_;
    for (MoveEntry* e = current_ + 1; e != end_; ++e)
      if (e->score > best->score) best = e;
    std::swap(*best, *current_);
    const Move m = (current_++)->move;
    if (tried(squareOf(m))) continue;
    markTried(squareOf(m));
    return m;
  }
  return MOVE_NONE;
}

// Killer and counter move: returned once, only on an empty square.
bool MovePicker::acceptRefutation(Move m) {
  if (!moveKey(m)) return false;
  const Square s = squareOf(m);
  if (!pos_.onBoard(squareX(s), squareY(s)) || tried(s)) return false;
  markTried(s);
  return pos_.isEmpty(s);
}

// After the threat moves: when the mover holds a winning four, a five-point or
// a five, and its highest such class is at least the opponent's highest, the
// threat moves are all that matter.
bool MovePicker::threatsSuffice() const {
  const Colour us = pos_.sideToMove(), them = opponent(us);
  for (int cls = CLASS_FIVE; cls >= CLASS_WIN_FOUR; --cls) {
    if (pos_.classCount(us, cls) > 0) return true;
    if (pos_.classCount(them, cls) > 0) return false;
  }
  return false;
}

Move MovePicker::nextMove(bool skipQuiets) {
  switch (stage_) {
    case TT_NORMAL:
      stage_ = GENERATE_THREATS;
      return ttMove_;

    case GENERATE_THREATS:
      startTried();
      current_ = moves_;
      end_ = generateThreats(pos_, moves_);
      scoreMoves(THREAT_ODDS);
      stage_ = THREATS;
      [[fallthrough]];

    case THREATS:
      if (Move m = selectBest()) return m;
      if (threatsSuffice()) {
        stage_ = FINISHED;
        return MOVE_NONE;
      }
      stage_ = KILLER;
      [[fallthrough]];

    case KILLER:
      stage_ = COUNTER;
      if (acceptRefutation(killer_)) return killer_;
      [[fallthrough]];

    case COUNTER:
      stage_ = GENERATE_QUIETS;
      if (acceptRefutation(counterMove_)) return counterMove_;
      [[fallthrough]];

    case GENERATE_QUIETS:
      if (skipQuiets) return MOVE_NONE;
      current_ = moves_;
      end_ = pos_.blackToMove() ? generateQuiets(pos_, moves_)
                                : generateQuietsUnfiltered(pos_, pos_.sideToMove(), moves_);
      scoreMoves(QUIET_ODDS);
      stage_ = QUIETS;
      [[fallthrough]];

    case QUIETS:
      if (skipQuiets) return MOVE_NONE;
      return selectBest();

    case TT_DEFENCE:
      stage_ = GENERATE_DEFENCES;
      return ttMove_;

    case GENERATE_DEFENCES:
      startTried();
      current_ = moves_;
      end_ = pos_.classCount(Colour::X, CLASS_FIVE) + pos_.classCount(Colour::O, CLASS_FIVE) == 0
                 ? generateDefences(pos_, moves_)
                 : moves_;
      scoreMoves(DEFENCE_ODDS);
      stage_ = DEFENCES;
      [[fallthrough]];

    case DEFENCES:
      return selectBest();

    default:
      return MOVE_NONE;
  }
}

}  // namespace tavlik
