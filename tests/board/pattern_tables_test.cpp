// Properties of the whole line tables, checked over every window (or, in the
// sanitizer build, over a large deterministic sample).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/pattern_window_text.h"
#include "board/patterns.h"

namespace tavlik {
namespace {

using test::swapColours;
using test::windowToText;

#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t WINDOW_STRIDE = 37;  // a prime stride keeps every cell pattern in the sample
constexpr int RANDOM_LINES = 20000;
#else
constexpr uint32_t WINDOW_STRIDE = 1;
constexpr int RANDOM_LINES = 200000;
#endif

// The centre is cell 5 at two bits per cell.
constexpr uint32_t CENTRE_SHIFT = 10;

// Cell 0 lies in the lowest two bits, the same numbering as bit k of the line and update masks.
uint32_t cellAt(uint32_t window, int k) { return (window >> (2 * k)) & 3; }
uint32_t centreOf(uint32_t window) { return cellAt(window, 5); }

// The entry with its colours exchanged: bytes 0/1 and 2/3 and the two words.
LineEntry exchanged(LineEntry e) {
  // Codes and scores swap as single bytes, the words as whole 16-bit units, so the bits inside a
  // word keep their places. Low bytes 0x0201 become 0x0102.
  return (e & 0xFF) << 8 | ((e >> 8) & 0xFF) | ((e >> 16) & 0xFF) << 24 | ((e >> 24) & 0xFF) << 16 |
         (e >> 48) << 32 | ((e >> 32) & 0xFFFF) << 48;
}

class PatternTableProperties : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so every test can read the tables straight away.
  static void SetUpTestSuite() { initPatternTables(); }
};

// Update masks name cells and not colours, so they are compared as they are; only the line entries
// need their fields exchanged. Because of this equality, tests that read just the set for Black =
// X also speak for the other set.
TEST_F(PatternTableProperties, SetForBlackOIsTheColourExchangeOfBlackX) {
  const LineEntry* lineX = lineTableFor(Colour::X);
  const LineEntry* lineO = lineTableFor(Colour::O);
  const uint16_t* maskX = updateMaskTableFor(Colour::X);
  const uint16_t* maskO = updateMaskTableFor(Colour::O);
  int failures = 0;
  for (uint32_t w = 0; w < WINDOW_COUNT && failures < 5; w += WINDOW_STRIDE) {
    const uint32_t s = swapColours(w);
    if (lineO[w] != exchanged(lineX[s]) || maskO[w] != maskX[s]) {
      ++failures;
      ADD_FAILURE() << windowToText(w) << std::hex << ": " << lineO[w] << " vs " << exchanged(lineX[s]);
    }
  }
}

// What every word must look like for its code: kind and bit 13.
uint32_t expectedWordHigh(int code) {
  // The kind sits in bits 11 and 12. CODE_FIVE and CODE_NONE share KIND_FIVE and differ only in
  // bit 13, so the kind alone cannot tell a five from nothing.
  switch (code) {
    case CODE_FIVE: return KIND_FIVE << 11;
    case CODE_OPEN_FOUR:
    case CODE_FOUR:
    case CODE_FOUR_THREE_LINE:
    case CODE_DOUBLE_FOUR_LINE: return KIND_FOUR << 11;
    case CODE_SPLIT_THREE:
    case CODE_STRAIGHT_THREE:
    case CODE_CLOSED_THREE:
    case CODE_DOUBLE_CLOSED_THREE: return KIND_THREE << 11;
    case CODE_TWO: return 1u << 13;
    case CODE_NONE:
    case CODE_OCCUPIED: return KIND_FIVE << 11 | 1u << 13;
    default: return 0;
  }
}

// Number of mask bits a code's word must have, or -1 when only "some".
int expectedMaskBits(int code) {
  // The size of an open three's mask varies, so -1 makes the caller ask only for at least one bit.
  // Codes under default, five included, must have an empty mask.
  switch (code) {
    case CODE_OPEN_FOUR:
    case CODE_DOUBLE_FOUR_LINE: return 2;
    case CODE_FOUR:
    case CODE_FOUR_THREE_LINE: return 1;
    case CODE_SPLIT_THREE:
    case CODE_STRAIGHT_THREE: return -1;
    default: return 0;
  }
}

TEST_F(PatternTableProperties, EveryEntryIsWellFormed) {
  for (Colour black : COLOURS) {
    const LineEntry* table = lineTableFor(black);
    int failures = 0;
    for (uint32_t w = 0; w < WINDOW_COUNT && failures < 5; w += WINDOW_STRIDE) {
      const LineEntry e = table[w];
      uint32_t emptyCells = 0;
      // Bit k stands for cell k as in the word's mask, so one AND finds any named cell that is not
      // empty.
      for (int k = 0; k < 11; ++k) emptyCells |= uint32_t(cellAt(w, k) == CELL_EMPTY) << k;
      for (Colour colour : COLOURS) {
        const uint32_t stone = colour == Colour::X ? CELL_X : CELL_O;
        const bool isBlack = colour == black;
        const int code = codeOf(e, colour);
        const uint32_t word = wordOf(e, colour);
        const int score = colour == Colour::X ? stoneScoreX(e) : stoneScoreO(e);
        const int maskBits = __builtin_popcount(wordMask(word));
        std::string fault;
        // Valid codes run from 0 to 14 with a gap at 5. The checks form a single chain, so fault
        // names the first rule broken. The centre check works both ways: the two codes for a
        // filled centre must appear exactly when the centre is not empty.
        if (code > 14 || code == 5) fault = "code out of range";
        else if (!isBlack && (code == CODE_OVERLINE || code == CODE_DOUBLE_FOUR_LINE)) fault = "White got a Black-only code";
        else if ((code == CODE_OCCUPIED || code == CODE_FIVE_ON_BOARD) != (centreOf(w) != CELL_EMPTY)) {
          fault = "code disagrees with the centre";
        }
        else if (code == CODE_FIVE_ON_BOARD && centreOf(w) != stone) fault = "five on board without the stone";
        else if ((word & ~0x7FFu) != expectedWordHigh(code)) fault = "kind or bit 13 wrong";
        else if (wordMask(word) & ~emptyCells) fault = "mask names a cell that is not empty";
        else if (expectedMaskBits(code) >= 0 ? maskBits != expectedMaskBits(code) : maskBits == 0) fault = "mask size";
        else if (score > 142 || (centreOf(w) != stone && score != 0)) fault = "stone score";
        if (!fault.empty()) {
          ++failures;
          ADD_FAILURE() << fault << ": " << windowToText(w) << " colour " << colourChar(colour) << " Black "
                        << colourChar(black) << " code " << code << std::hex << " word " << word;
        }
      }
    }
  }
}

// Black's two-sided windows as listed: cells 0 to 10, centre 'c'; 'n' is
// anything but a Black stone, '?' anything.
bool matchesRow(uint32_t w, const char* row) {
  for (int k = 0; k < 11; ++k) {
    const uint32_t cell = cellAt(w, k);
    switch (row[k]) {
      case 'X': if (cell != CELL_X) return false; break;
      case 'O': if (cell != CELL_O) return false; break;
      case '#': if (cell != CELL_BLOCK) return false; break;
      case '.':
      case 'c': if (cell != CELL_EMPTY) return false; break;
      case 'n': if (cell == CELL_X) return false; break;
      default: break;
    }
  }
  return true;
}

TEST_F(PatternTableProperties, BlackTwoSidedCodesOccurExactlyInTheListedWindows) {
  // In the first row Black's stones are on cells 1, 2, 3, 7 and 9. With a stone on c, cell 4
  // completes five on cells 1 to 5, and 'n' at cell 0 keeps that from becoming a six, which is an
  // overline for Black.
  const char* fourThree[] = {"nXXX.c.X.Xn", "nXXX.c..XXn", "nXX..c.XXXn", "nX.X.c.XXXn"};
  // Rows are matched in one direction only, so each row that is not symmetric needs its mirror in
  // the list: "?#XX.c..XXn" is paired with "nXX..c.XX#?".
  const char* doubleClosedThree[] = {"?#XX.c..XXn", "?OXX.c..XXn", "X.XX.c..XXn", "nX.X.c..XXn",
                                     "nX.X.c.X.Xn", "nXX..c..XXn", "nXX..c.X.Xn", "nXX..c.XX#?",
                                     "nXX..c.XXO?", "nXX..c.XX.X"};
  auto listed = [](uint32_t w, const auto& rows) {
    for (const char* row : rows) {
      if (matchesRow(w, row)) return true;
    }
    return false;
  };
  const LineEntry* table = lineTableFor(Colour::X);
  int failures = 0;
  // Every listed window is enumerated in full; the rest by the stride.
  for (uint32_t w = 0; w < WINDOW_COUNT && failures < 5; ++w) {
    const bool inFourThree = listed(w, fourThree), inDoubleThree = listed(w, doubleClosedThree);
    if (!inFourThree && !inDoubleThree && w % WINDOW_STRIDE != 0) continue;
    const int code = codeX(table[w]);
    // Comparing the truth values tests both directions: a listed window must have the code, and an
    // unlisted one must not.
    if ((code == CODE_FOUR_THREE_LINE) != inFourThree || (code == CODE_DOUBLE_CLOSED_THREE) != inDoubleThree) {
      ++failures;
      ADD_FAILURE() << windowToText(w) << " code " << code;
    }
  }
}

// A cell's window, seen from the window of a neighbour at offset j, with the
// cells beyond that window empty.
uint32_t shiftedWindow(uint32_t w, int j) {
  // Old cell k lands at k - j: for j = 2 the neighbour at cell 7 moves to the centre and the old
  // centre to cell 3. The cells shifted in are zero, which means empty, and WINDOW_MASK drops
  // those pushed past cell 10.
  return j > 0 ? w >> (2 * j) : (w << (2 * -j)) & WINDOW_MASK;
}

TEST_F(PatternTableProperties, UpdateMasksCoverEveryCellWhoseCodeTheCentreChanges) {
  for (Colour black : COLOURS) {
    const LineEntry* table = lineTableFor(black);
    const uint16_t* masks = updateMaskTableFor(black);
    int failures = 0;
    for (uint32_t w = 0; w < WINDOW_COUNT && failures < 5; w += WINDOW_STRIDE) {
      const uint32_t centre = centreOf(w);
      const uint16_t mask = masks[w];
      for (int k = 0; k < 11; ++k) {
        // The centre counts as occupied here, so a mask that names its own centre fails too.
        const bool empty = cellAt(w, k) == CELL_EMPTY && k != 5;
        if (!empty) {
          if (mask & (1u << k)) ++failures, ADD_FAILURE() << "occupied cell " << k << " in mask of " << windowToText(w);
          continue;
        }
        // With an empty centre there is no placed stone to take away, so there is no before and
        // after to compare.
        if (centre == CELL_EMPTY) continue;
        const int j = k - 5;
        const uint32_t after = shiftedWindow(w, j);
        // The changed cell lies at 5 - j in the neighbour's window; clearing its two bits gives
        // the line before the change. For j = 2 these are bits 6 and 7.
        const uint32_t before = after & ~(3u << (2 * (5 - j)));
        for (Colour colour : COLOURS) {
          const int a = codeOf(table[after], colour), b = codeOf(table[before], colour);
          // A change that stays below code 3 needs no refresh: 1 to 2 may be missed, 2 to 3 may
          // not.
          if (a != b && std::max(a, b) >= 3 && !(mask & (1u << k))) {
            ++failures;
            ADD_FAILURE() << "cell " << j << " changes " << b << " -> " << a << " for " << colourChar(colour) << " in "
                          << windowToText(w);
          }
        }
      }
    }
  }
}

// What the engine reads from an empty cell's entry: the code and word, with
// codes 1 and 2 alike.
uint64_t readable(LineEntry e, Colour colour) {
  // Code and word are joined into one number so that a single comparison covers both. Below code 3
  // the word is dropped as well, so a differing word there does not count as a change.
  const int code = codeOf(e, colour);
  return code < 3 ? 0 : uint64_t(code) << 16 | wordOf(e, colour);
}

TEST_F(PatternTableProperties, UpdateMasksCoverChangesWhateverLiesBeyondTheWindow) {
  // Random 21-cell stretches centred on the changing cell; every cell of the
  // middle 11 must either keep what the engine reads from it or be refreshed.
  std::mt19937_64 rng(20240611);
  // The weights add up to 100 for cell values 0 to 3, so about half the cells are empty.
  std::discrete_distribution<uint32_t> cellDist({50, 22, 22, 6});
  for (Colour black : COLOURS) {
    const LineEntry* table = lineTableFor(black);
    const uint16_t* masks = updateMaskTableFor(black);
    int failures = 0;
    for (int n = 0; n < RANDOM_LINES && failures < 5; ++n) {
      uint64_t line = 0;  // cell i at bits 2i, the changing cell at i = 10
      // The windows of cells 5 to 15 are the ones that contain cell 10. The first covers cells 0
      // to 10 and the last 10 to 20, so 21 cells hold them all in full.
      for (int i = 0; i < 21; ++i) line |= uint64_t(cellDist(rng)) << (2 * i);
      const uint64_t emptyLine = line & ~(uint64_t(3) << 20);
      // Adds 1, 2 or 3 and never 0, so the changing cell is always filled afterwards.
      const uint64_t placed = emptyLine | uint64_t(1 + rng() % 3) << 20;
      // windowAt takes the first cell of the window, so 5 centres it on cell 10 and i - 5 centres
      // it on cell i. That same i - 5 is the cell's bit in the mask.
      const uint16_t mask = masks[windowAt(placed, 5)];
      for (int i = 5; i <= 15; ++i) {
        if (i == 10 || ((placed >> (2 * i)) & 3) != CELL_EMPTY) continue;
        const LineEntry before = table[windowAt(emptyLine, i - 5)], after = table[windowAt(placed, i - 5)];
        for (Colour colour : COLOURS) {
          if (readable(before, colour) != readable(after, colour) && !(mask & (1u << (i - 5)))) {
            ++failures;
            ADD_FAILURE() << "cell " << i - 10 << " of " << windowToText(windowAt(placed, 5)) << " not refreshed";
          }
        }
      }
    }
  }
}

// Once a cell is empty its window no longer shows what stood there, so the empty-centre mask must
// contain the masks of all three possible fillings.
TEST_F(PatternTableProperties, EmptyCentreMaskCoversWhateverStoneLeft) {
  const uint16_t* masks = updateMaskTableFor(Colour::X);
  // The added 1 keeps the step odd. A plain multiple of 64 would leave cells 0 to 2 empty in every
  // window.
  for (uint32_t w = 0; w < WINDOW_COUNT; w += 64 * WINDOW_STRIDE + 1) {
    const uint32_t empty = w & ~(3u << CENTRE_SHIFT);
    for (uint32_t stone = 1; stone <= 3; ++stone) {
      const uint16_t withStone = masks[empty | stone << CENTRE_SHIFT];
      // The AND returns withStone unchanged only if each of its bits is also set in the
      // empty-centre mask; extra bits there are allowed.
      ASSERT_EQ(masks[empty] & withStone, withStone) << windowToText(empty);
    }
  }
}

}  // namespace
}  // namespace tavlik
