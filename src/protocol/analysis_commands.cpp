#include "protocol/analysis_commands.h"

#include <bitset>
#include <cstdio>
#include <mutex>

#include "board/position.h"
#include "protocol/engine.h"
#include "threats/assess.h"

namespace tavlik {

std::string forbidText(const Position& pos) {
  std::string text = "FORBID ";
  const int black = pos.blackIndex();
  if (pos.classCount(black, CLASS_FORBIDDEN) > 0) {
    // A square has one list entry per direction of its threats: collect the
    // squares once, then write them in square order.
    std::bitset<SQUARE_SPACE> forbidden;
    const ThreatList& list = pos.threats(black);
    for (uint32_t i = 0; i < list.count; ++i)
      if (classOf(list.entries[i]) == CLASS_FORBIDDEN) forbidden.set(squareOf(list.entries[i]));
    for (Square s = 0; s < SQUARE_SPACE; ++s) {
      if (!forbidden[s]) continue;
      char digits[5];
      std::snprintf(digits, sizeof digits, "%02d%02d", squareX(s), squareY(s));
      text += digits;
    }
  }
  return text + ".";
}

std::string_view gameResult(const Position& pos) {
  if (pos.classCount(0, CLASS_FIVE) > 0 || pos.classCount(1, CLASS_FIVE) > 0)
    return (pos.stoneCount() - pos.blockCount()) % 2 == 1 ? "BLACK" : "WHITE";
  if (pos.boardFull()) return "DRAW";
  return "NONE";
}

void handleShowForbid(Engine& engine) { engine.sendText(forbidText(*engine.position)); }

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
