/*
 * Formats a Move word as short display text, using a static buffer that all callers share.
 */
#include "board/move.h"

#include <cstdio>
#include <mutex>

namespace tavlik {

namespace {
// One shared text buffer, guarded by a lock created on first use.
char textBuffer[8];
std::mutex& textLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

std::string moveToText(Move m, int width, bool guiMode) {
  std::lock_guard<std::mutex> guard(textLock());
  textBuffer[0] = 0;
  const int x = squareX(m), y = squareY(m);
  // Annotation bits don't count: square 0 without a colour stays empty, but with X it prints "Xa0"
  // outside GUI mode.
  if (moveKey(m) != MOVE_NONE && x != int(NO_COORD) && y != int(NO_COORD)) {
    if (guiMode) {
      std::snprintf(textBuffer, sizeof textBuffer, "%c%d", 'a' + y, width - x);
    } else {
      static const char colourChar[4] = {' ', 'X', 'O', '.'};
      std::snprintf(textBuffer, sizeof textBuffer, "%c%c%d", colourChar[colourOf(m) >> 10], 'a' + x, y);
    }
  }
  // The string is constructed before guard unlocks, so another thread can't overwrite the buffer
  // mid-copy.
  return std::string(textBuffer);
}

}  // namespace tavlik
