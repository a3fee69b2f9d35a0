#include "protocol/analysis_commands.h"

#include <bitset>
#include <cstdio>
#include <mutex>

#include "board/position.h"
#include "protocol/engine.h"
#include "threats/assess.h"
#include "threats/forbidden.h"

namespace tavlik {

namespace {

// Black's forbidden squares of the current state: those of class 1 in Black's
// threat list. A square has one list entry per direction of its threats, so
// the squares are collected once and read back in square order.
std::bitset<SQUARE_SPACE> forbiddenSquares(const Position& pos) {
  std::bitset<SQUARE_SPACE> forbidden;
  const int black = pos.blackIndex();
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
  if (pos.classCount(0, CLASS_FIVE) > 0 || pos.classCount(1, CLASS_FIVE) > 0)
    return (pos.stoneCount() - pos.blockCount()) % 2 == 1 ? "BLACK" : "WHITE";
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
