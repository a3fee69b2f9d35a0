#include "board/patterns.h"

#include <mutex>
#include <new>

#include "board/move.h"
#include "board/pattern_build.h"
#include "platform/platform.h"

namespace tavlik {

const LineEntry* PatternTables::line = nullptr;
const uint16_t* PatternTables::updateMask = nullptr;
uint8_t PatternTables::combined[65536];

namespace {

// Both sets live in one block, allocated once and kept until exit:
// line tables for Black = X and Black = O, then their update-mask tables.
constexpr size_t LINE_BYTES = WINDOW_COUNT * sizeof(LineEntry);
constexpr size_t MASK_BYTES = WINDOW_COUNT * sizeof(uint16_t);
constexpr size_t TABLE_BYTES = 2 * LINE_BYTES + 2 * MASK_BYTES;

PatternSetBuffers sets[2];  // by index(Black): [0] Black = X, [1] Black = O

std::once_flag tablesBuilt;
std::once_flag combinedFilled;

void buildTables() {
  // Huge pages where available: fewer page faults while filling, fewer
  // address-translation misses while searching.
  const platform::MemoryBlock block = platform::allocateLarge(TABLE_BYTES);
  if (!block.data) throw std::bad_alloc();
  char* bytes = static_cast<char*>(block.data);
  sets[0] = {reinterpret_cast<LineEntry*>(bytes), reinterpret_cast<uint16_t*>(bytes + 2 * LINE_BYTES)};
  sets[1] = {reinterpret_cast<LineEntry*>(bytes + LINE_BYTES),
             reinterpret_cast<uint16_t*>(bytes + 2 * LINE_BYTES + MASK_BYTES)};
  buildPatternSets(sets[0], sets[1]);
  PatternTables::line = sets[0].line;
  PatternTables::updateMask = sets[0].updateMask;
}

// The combined class of a square for one colour, from how many of its four
// directions carry each line code. The first rule that applies wins.
int combinedClassOf(const int n[15]) {
  const int fours = n[CODE_FOUR] + n[CODE_FOUR_THREE_LINE];
  const int threes = n[CODE_SPLIT_THREE] + n[CODE_STRAIGHT_THREE];
  if (n[CODE_FIVE_ON_BOARD] > 0) return CLASS_FIVE;
  if (n[CODE_FIVE] > 0) return CLASS_FIVE_POINT;
  if (n[CODE_OVERLINE] + n[CODE_DOUBLE_FOUR_LINE] > 0) return CLASS_FORBIDDEN;
  if (n[CODE_OPEN_FOUR] > 0) return CLASS_WIN_FOUR;
  if (fours >= 2) return CLASS_WIN_FOUR;
  if (fours == 1 && threes >= 1) return CLASS_FOUR_THREE;
  if (fours == 0 && threes >= 2) return CLASS_DOUBLE_THREE;
  const int weak = n[CODE_TWO] + n[CODE_CLOSED_THREE] + n[CODE_DOUBLE_CLOSED_THREE];
  if ((weak > 0 && n[CODE_FOUR] > 0) || n[CODE_FOUR_THREE_LINE] > 0) return CLASS_FOUR_PLUS;
  if (n[CODE_CLOSED_THREE] > 0 && (threes == 1 || n[CODE_CLOSED_THREE] >= 2)) return CLASS_THREE_TWO;
  if (n[CODE_DOUBLE_CLOSED_THREE] > 0) return CLASS_THREE_TWO;
  if (n[CODE_FOUR] == 1) return CLASS_FOUR;
  if (threes == 1) return CLASS_THREE;
  return CLASS_NONE;
}

}  // namespace

void initCombinedClasses() {
  std::call_once(combinedFilled, [] {
    for (int c0 = 0; c0 < 15; ++c0)
      for (int c1 = 0; c1 < 15; ++c1)
        for (int c2 = 0; c2 < 15; ++c2)
          for (int c3 = 0; c3 < 15; ++c3) {
            int n[15] = {};
            ++n[c0], ++n[c1], ++n[c2], ++n[c3];
            PatternTables::combined[c0 + 16 * c1 + 256 * c2 + 4096 * c3] = uint8_t(combinedClassOf(n));
          }
  });
}

void initPatternTables() {
  initCombinedClasses();
  std::call_once(tablesBuilt, buildTables);
}

void selectPatternSet(Colour black) {
  initPatternTables();
  PatternTables::line = sets[index(black)].line;
  PatternTables::updateMask = sets[index(black)].updateMask;
}

Colour selectedBlack() {
  const PatternSetBuffers& blackIsO = sets[index(Colour::O)];
  return PatternTables::line == blackIsO.line && blackIsO.line ? Colour::O : Colour::X;
}

const LineEntry* lineTableFor(Colour black) {
  initPatternTables();
  return sets[index(black)].line;
}

const uint16_t* updateMaskTableFor(Colour black) {
  initPatternTables();
  return sets[index(black)].updateMask;
}

}  // namespace tavlik
