#include "protocol/analysis_commands.h"

#include <bitset>
#include <cstdio>
#include <mutex>

#include "board/forbidden.h"
#include "board/position.h"
#include "protocol/engine.h"
#include "threats/assess.h"

namespace tavlik {

namespace {

// Black's forbidden squares of the current state: those of class 1 in Black's
// threat list. A square has one list entry per direction of its threats, so
// the squares are collected once and read back in square order.
std::bitset<SQUARE_SPACE> forbiddenSquares(const Position& pos) {
  std::bitset<SQUARE_SPACE> forbidden;
  const Colour black = pos.black();
  if (pos.classCount(black, CLASS_FORBIDDEN) == 0) return forbidden;
  const ThreatList& list = pos.threats(black);
  for (uint32_t i = 0; i < list.count; ++i)
    if (classOf(list.entries[i]) == CLASS_FORBIDDEN) forbidden.set(squareOf(list.entries[i]));
  return forbidden;
}

std::string_view reasonText(ForbiddenReason reason) {
  switch (reason) {
    case ForbiddenReason::DOUBLE_THREE: return "33";
    case ForbiddenReason::DOUBLE_FOUR: return "44";
    case ForbiddenReason::OVERLINE: return "6";
  }
  return "";
}

}  // namespace

std::string forbidText(const Position& pos) {
  std::string text = "FORBID ";
  const std::bitset<SQUARE_SPACE> forbidden = forbiddenSquares(pos);
  for (Square s = 0; s < SQUARE_SPACE; ++s) {
    if (!forbidden[s]) continue;
    char digits[5];
    std::snprintf(digits, sizeof digits, "%02d%02d", squareX(s), squareY(s));
    text += digits;
  }
  return text + ".";
}

namespace {

enum class FiveLength : bool { AtLeastFive, ExactlyFive };

// Whether `colour` has a line of five or more stones on the board, or, with
// ExactlyFive, a line of exactly five. Read from the stones themselves: the
// pattern tables mark a square of a Black overline like one of a five.
bool hasFive(const Position& pos, Colour colour, FiveLength length) {
  const int w = pos.width(), h = pos.height();
  const uint32_t stone = bitsOf(colour);
  auto holds = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && pos.cell(makeSquare(x, y)) == stone; };
  constexpr int STEP[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      if (!holds(x, y)) continue;
      for (const auto& d : STEP) {
        if (holds(x - d[0], y - d[1])) continue;  // not the start of its run
        int run = 1;
        while (holds(x + run * d[0], y + run * d[1])) ++run;
        if (length == FiveLength::ExactlyFive ? run == 5 : run >= 5) return true;
      }
    }
  return false;
}

}  // namespace

std::string forbidReasonText(const Position& pos) {
  std::string text = "FORBID";
  const std::bitset<SQUARE_SPACE> forbidden = forbiddenSquares(pos);
  for (Square s = 0; s < SQUARE_SPACE; ++s) {
    if (!forbidden[s]) continue;
    text += ' ' + std::to_string(squareX(s)) + ',' + std::to_string(squareY(s)) + ',';
    text += reasonText(forbiddenReason(pos, s));
  }
  return text + (forbidden.any() ? "." : " .");
}

std::string_view gameResult(const Position& pos) {
  const bool blackFive = hasFive(pos, pos.black(), FiveLength::ExactlyFive);
  const bool whiteFive = hasFive(pos, opponent(pos.black()), FiveLength::AtLeastFive);
  if (blackFive != whiteFive) return blackFive ? "BLACK" : "WHITE";
  // Both (a board set up that way): the side that moved last made its five.
  if (blackFive) return (pos.stoneCount() - pos.blockCount()) % 2 == 1 ? "BLACK" : "WHITE";
  if (pos.boardFull()) return "DRAW";
  return "NONE";
}

void handleShowForbid(Engine& engine) { engine.sendText(forbidText(*engine.position)); }

void handleShowForbidReason(Engine& engine) { engine.sendText(forbidReasonText(*engine.position)); }

void handleResult(Engine& engine) {
  std::string line = "RESULT ";
  {
    std::lock_guard<std::mutex> guard(engine.positionLock);
    line += gameResult(*engine.position);
  }
  engine.sendMessage(line);
}

void handleEval(Engine& engine) { assessThreats(*engine.position); }

}  // namespace tavlik
