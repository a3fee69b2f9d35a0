/*
 * Carries out the commands that set up or change the game, turning argument text and follow-up
 * lines into calls on the game record. Handlers parse and check first, then change the position,
 * and ask for a move last, so a search sees the finished change. Colour::X is the engine's own
 * side throughout and Colour::O the opponent's.
 */
#include "protocol/game_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/position.h"
#include "protocol/engine.h"
#include "protocol/game_record.h"
#include "protocol/parse.h"
#include "protocol/search_request.h"

namespace tavlik {

namespace {

// Takes 64-bit numbers so that a huge input is rejected before startBoard narrows it to int.
bool isBoardSize(int64_t n) { return n >= MIN_BOARD && n <= MAX_BOARD; }

// Finds the word anywhere in the line; readLine has already upper-cased it, so "done" counts too.
bool saysDone(const std::string& line) { return line.find("DONE") != std::string::npos; }

// A new board of that size, answered as START answers; the game memory goes
// with the old board.
void startBoard(Engine& engine, int64_t width, int64_t height, SendOk reply) {
  newBoard(engine, int(width), int(height), reply);
  resetGameMemory(engine);
}

void refuseSize(Engine& engine) { engine.sendText("ERROR size of the board"); }

}  // namespace

// In GUI mode "15,20" makes a board 20 wide and 15 high; outside it two numbers are refused. A
// refusal only sends the error, leaving the current game as it was.
void handleStart(Engine& engine, std::string_view arguments, StartWord word) {
  const std::vector<int64_t> n = parseNumberList(arguments, engine.guiMode ? " ," : ",");
  if (n.size() == 1 && isBoardSize(n[0]))
    startBoard(engine, n[0], n[0], word == StartWord::Start ? SendOk::Yes : SendOk::No);
  else if (n.size() == 2 && engine.guiMode && isBoardSize(n[0]) && isBoardSize(n[1]))
    startBoard(engine, n[1], n[0], SendOk::Yes);  // height first, then width
  else
    refuseSize(engine);
}

// Width comes first here, the reverse of the two-number START.
void handleRectStart(Engine& engine, std::string_view arguments) {
  const std::vector<int64_t> n = parseNumberList(arguments);
  if (n.size() == 2 && isBoardSize(n[0]) && isBoardSize(n[1]))
    startBoard(engine, n[0], n[1], SendOk::Yes);
  else
    refuseSize(engine);
}

// Resets the existing Position instead of going through newBoard, so no size is passed or changed
// here.
void handleRestart(Engine& engine) {
  engine.position->reset();
  resetGameMemory(engine);
  engine.sendText("OK");
}

void handleBegin(Engine& engine) {
  selectBlack(engine, Colour::X);
  resetGameMemory(engine);
  answerMoveRequest(engine);
}

void handleTurn(Engine& engine, std::string_view arguments) {
  const std::optional<Point> p = parsePoint(engine, arguments);
  // The && keeps p from being dereferenced when no point was parsed.
  const bool placed = p && playOpponent(engine, p->x, p->y);
  // After a refused point the opponent may still be to move: searching then
  // would play the opponent's stone as ours.
  if (placed || engine.position->sideToMove() == Colour::X) answerMoveRequest(engine);
}

void handlePlay(Engine& engine, std::string_view arguments) {
  if (const std::optional<Point> p = parsePoint(engine, arguments)) playOwn(engine, p->x, p->y);
}

void handleTakeBack(Engine& engine, std::string_view arguments) {
  if (const std::optional<Point> p = parsePoint(engine, arguments))
    takeBack(engine, p->x, p->y, Colour::X, SendOk::Yes);
}

// When the input ends early, the stones read stay, but the game memory is not reset.
void handleBoard(Engine& engine, AfterBoard then) {
  if (!readBoard(engine)) return;
  resetGameMemory(engine);
  engine.position->addBoundingBox();
  if (then == AfterBoard::Search) answerMoveRequest(engine);
}

bool readBoard(Engine& engine) {
  newBoard(engine, engine.boardWidth, engine.boardHeight, SendOk::No);
  // Taken only after newBoard, which replaces the Position object; an earlier reference would
  // dangle.
  Position& pos = *engine.position;
  bool firstStone = true;
  std::string line;
  while (engine.readLine(line)) {
    if (saysDone(line)) {
      // Still true when only blocks were listed, since they have no owner and do not clear the
      // flag.
      if (firstStone) selectBlack(engine, Colour::X);
      pos.setOpeningCount(pos.stoneCount());
      // Set outright, so the engine is to move however many stones each side has.
      pos.setSideToMove(Colour::X);
      return true;
    }
    const std::vector<int64_t> n = parseNumberList(line);
    if (n.size() != 3) {
      engine.sendText("ERROR x,y,who or DONE expected after BOARD");
      pos.setOpeningCount(pos.stoneCount());
      return true;
    }
    const int64_t who = n[2];
    if (who == 1 || who == 2) {
      const Colour owner = who == 1 ? Colour::X : Colour::O;
      // Colours are settled before the first stone goes down: a list starting with "7,7,2" makes
      // the opponent Black.
      if (firstStone) selectBlack(engine, owner);
      playStone(engine, n[0], n[1], bitsOf(owner));
      firstStone = false;
    } else if (who == 3) {
      playStone(engine, n[0], n[1], COLOUR_BLOCK);
    } else {
      return true;
    }
  }
  pos.setOpeningCount(pos.stoneCount());
  return false;
}

bool readExcluded(Engine& engine, ExcludedEdit edit) {
  std::string line;
  while (engine.readLine(line)) {
    if (saysDone(line)) return true;
    const std::vector<int64_t> n = parseNumberList(line);
    if (n.size() != 2) {
      engine.sendText("ERROR x,y or DONE expected after YXBLOCK");
      return true;
    }
    // A square off this board never matches a move, but a coordinate beyond
    // the square field would alias another square: that line is refused.
    if (n[0] < 0 || n[0] >= MAX_BOARD || n[1] < 0 || n[1] >= MAX_BOARD) {
      engine.sendText("ERROR bad coordinates");
      // Only this line is dropped; the squares after it are still read.
      continue;
    }
    // The range check above makes the narrowing to int lossless.
    const Move square = Move(makeSquare(int(n[0]), int(n[1])));
    if (edit == ExcludedEdit::Add)
      engine.excludedSquares.push_back(square);
    else
      std::erase(engine.excludedSquares, square);
  }
  return false;
}

}  // namespace tavlik
