#include "protocol/game_record.h"

#include <algorithm>
#include <mutex>

#include "board/patterns.h"
#include "board/position.h"
#include "protocol/engine.h"

namespace tavlik {

namespace {

bool onBoard(const Position& pos, int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x < pos.width() && y < pos.height();
}

const char* moveErrorPrefix(uint32_t colour) {
  switch (colour) {
    case COLOUR_X: return "ERROR my move [";
    case COLOUR_O: return "ERROR opponent's move [";
    default: return "ERROR blocking move [";
  }
}

// Index of the square's entry in the move list; the square holds a stone.
uint64_t moveListIndex(const Position& pos, Square s) {
  uint64_t i = 0;
  while (squareOf(pos.moveList()[i]) != s) ++i;
  return i;
}

// Resets the Position with `black` as Black and makes its moves again in
// order, leaving out the one at index `skip` (none when it is past the end).
// The side to move carries over; so does the opening count, bounded by the
// new stone count.
void replayGame(Position& pos, Colour black, uint64_t skip) {
  uint32_t moves[MAX_MOVE_LIST];
  const uint64_t count = pos.stoneCount();
  std::copy_n(pos.moveList(), count, moves);
  const Colour side = pos.sideToMove();
  const uint64_t opening = pos.openingCount();

  pos.reset(black);
  for (uint64_t i = 0; i < count; ++i)
    if (i != skip) pos.makeMove(moves[i]);
  pos.setSideToMove(side);
  pos.setOpeningCount(std::min(opening, pos.stoneCount()));
}

}  // namespace

bool playStone(Engine& engine, int64_t x, int64_t y, uint32_t colour) {
  Position& pos = *engine.position;
  if (!onBoard(pos, x, y) || !pos.isEmpty(makeSquare(int(x), int(y)))) {
    engine.sendMoveError(moveErrorPrefix(colour), x, y);
    return false;
  }
  std::lock_guard<std::mutex> guard(engine.positionLock);
  pos.makeMove(makeMove(makeSquare(int(x), int(y)), colour));
  return true;
}

bool playOwn(Engine& engine, int64_t x, int64_t y) { return playStone(engine, x, y, COLOUR_X); }

bool playOpponent(Engine& engine, int64_t x, int64_t y) { return playStone(engine, x, y, COLOUR_O); }

void takeBack(Engine& engine, int x, int y, Colour owner, SendOk reply) {
  Position& pos = *engine.position;
  if (!onBoard(pos, x, y) || pos.isEmpty(makeSquare(x, y))) {
    engine.sendTakebackError(x, y, 0);
    return;
  }
  const Colour side = pos.sideToMove();
  const uint64_t index = moveListIndex(pos, makeSquare(x, y));
  if (index + 1 == pos.stoneCount()) {
    pos.undoMove();
    pos.setOpeningCount(std::min(pos.openingCount(), pos.stoneCount()));
  } else {
    replayGame(pos, pos.black(), index);
  }
  // Undoing a move passes the turn back; the engine taking back its own
  // stone keeps the turn it had.
  pos.setSideToMove(owner == Colour::X ? side : opponent(side));
  if (reply == SendOk::Yes) engine.sendText("OK");
}

void newBoard(Engine& engine, int width, int height, SendOk reply) {
  engine.boardWidth = width;
  engine.boardHeight = height;
  engine.position = std::make_unique<Position>(width, height);
  if (reply == SendOk::Yes) engine.sendText("OK");
}

void selectBlack(Engine& engine, Colour owner) {
  Position& pos = *engine.position;
  if (pos.black() != owner)
    replayGame(pos, owner, pos.stoneCount());
  else
    selectPatternSet(owner);
}

}  // namespace tavlik
