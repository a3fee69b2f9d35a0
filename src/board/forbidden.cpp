#include "board/forbidden.h"

namespace tavlik {

namespace {

// Black's final class by combined class and number of real threes (0, 1, 2+).
constexpr int REFINE_DOUBLE_THREE[3] = {CLASS_NONE, CLASS_THREE_TWO, CLASS_FORBIDDEN};
constexpr int REFINE_FOUR_THREE[3] = {CLASS_FOUR_PLUS, CLASS_FOUR_THREE, CLASS_FORBIDDEN};
constexpr int REFINE_WIN_FOUR[3] = {CLASS_WIN_FOUR, CLASS_WIN_FOUR, CLASS_FORBIDDEN};

// Shapes of an open three through an empty square s, read on the seven cells
// at offsets -3..+3 of its window. Cell masks have the window's layout: two
// bits per cell, the low bit of offset k at bit 2 (k + 5). The first template
// whose Black and empty cells match gives the cells where Black would make the
// open four, in the order to try them. No match means the shape X s X.
struct ThreeShape {
  uint32_t black;
  uint32_t empty;
  int8_t fourPoints[2];  // 0 ends the list
};

constexpr uint32_t cellsAt(int a, int b, int c = 99) {
  return (1u << 2 * (a + 5)) | (1u << 2 * (b + 5)) | (c == 99 ? 0u : 1u << 2 * (c + 5));
}

constexpr ThreeShape THREE_SHAPES[8] = {
    {cellsAt(-3, -2), cellsAt(-1, 0), {-1, 0}},     // X X . s
    {cellsAt(-3, -1), cellsAt(-2, 0), {-2, 0}},     // X . X s
    {cellsAt(-2, -1), cellsAt(-3, 0, 1), {-3, 1}},  // . X X s .
    {cellsAt(-2, 1), cellsAt(-1, 0), {-1, 0}},      // X . s X
    {cellsAt(-1, 2), cellsAt(0, 1), {1, 0}},        // X s . X
    {cellsAt(1, 2), cellsAt(-1, 0, 3), {-1, 3}},    // . s X X .
    {cellsAt(1, 3), cellsAt(0, 2), {2, 0}},         // s X . X
    {cellsAt(2, 3), cellsAt(0, 1), {1, 0}},         // s . X X
};
constexpr int8_t X_S_X_FOUR_POINTS[2] = {-2, 2};

// Low bit of every cell of a window (cell k of the window at bit 2k).
constexpr uint32_t CELL_LOW_BITS = 0x155555;

// Cells of a window holding the given cell code, as low bits.
constexpr uint32_t cellsHolding(uint32_t window, int code) {
  const uint32_t low = window & CELL_LOW_BITS, high = (window >> 1) & CELL_LOW_BITS;
  switch (code) {
    case CELL_EMPTY: return ~(low | high) & CELL_LOW_BITS;
    case CELL_X: return low & ~high;
    case CELL_O: return high & ~low;
    default: return low & high;
  }
}

inline uint32_t blackCellCode(const Position& pos) { return pos.black() == Colour::X ? CELL_X : CELL_O; }

}  // namespace

const int8_t* openThreeFourPoints(const Position& pos, Square s, int dir) {
  const uint32_t w = pos.window(s, dir);
  const uint32_t blackCells = cellsHolding(w, blackCellCode(pos)), emptyCells = cellsHolding(w, CELL_EMPTY);
  for (const ThreeShape& shape : THREE_SHAPES)
    if ((blackCells & shape.black) == shape.black && (emptyCells & shape.empty) == shape.empty) return shape.fourPoints;
  return X_S_X_FOUR_POINTS;
}

// The look-ahead needs temporary stones, which only the Position may place.
class RenjuLookahead {
 public:
  static int countRealThrees(Position& pos, Square q) {
    pos.addReach(q);
    const Colour black = pos.black();
    int result = 0;
    for (int d = 0; d < 4; ++d) {
      const int code = codeOf(pos.lookaheadEntry(q, d), black);
      if (code != CODE_SPLIT_THREE && code != CODE_STRAIGHT_THREE) continue;

      const int8_t* fourPoints = openThreeFourPoints(pos, q, d);
      const uint32_t emptyCells = cellsHolding(pos.window(q, d), CELL_EMPTY);

      pos.putTemporary(q, bitsOf(black));
      bool real = false;
      for (int i = 0; i < 2 && fourPoints[i] != 0 && !real; ++i) {
        const int k = fourPoints[i];
        // A cell that is not empty, or not on the board, is no four-point.
        if (((emptyCells >> 2 * (k + 5)) & 1) == 0) continue;
        real = isRealFourPoint(pos, Square(int(q) + k * DIRECTION_STEP[d]), d);
      }
      pos.takeTemporary(q);

      if (real) {
        if (result == 1) return 2;
        result = 1;
      }
    }
    return result;
  }

  static bool isRealFourPoint(Position& pos, Square p, int dir) {
    if (!pos.isEmpty(p)) return false;
    pos.addReach(p);
    const Colour black = pos.black();
    LineEntry e[4];
    for (int d = 0; d < 4; ++d) e[d] = pos.lookaheadEntry(p, d);
    for (int d = 0; d < 4; ++d) {
      const int code = codeOf(e[d], black);
      if (code == CODE_FIVE || code == CODE_OVERLINE) return false;
    }
    if (codeOf(e[dir], black) != CODE_OPEN_FOUR) return false;
    for (int d = 0; d < 4; ++d)
      if (d != dir && wordKind(wordOf(e[d], black)) == KIND_FOUR) return false;
    return countRealThrees(pos, p) < 2;
  }
};

int countRealThrees(Position& pos, Square q) { return RenjuLookahead::countRealThrees(pos, q); }

bool isRealFourPoint(Position& pos, Square point, int dir) { return RenjuLookahead::isRealFourPoint(pos, point, dir); }

BlackLines blackLines(const Position& pos, Square q) {
  const Colour black = pos.black();
  BlackLines lines;
  for (int d = 0; d < 4; ++d) {
    const LineEntry e = pos.entry(q, d);
    lines.fours += wordKind(wordOf(e, black)) == KIND_FOUR;
    lines.threes += codeOf(e, black) == CODE_SPLIT_THREE || codeOf(e, black) == CODE_STRAIGHT_THREE;
  }
  return lines;
}

bool needsLookahead(const Position& pos, Square q, int cls) {
  if (cls == CLASS_DOUBLE_THREE || cls == CLASS_FOUR_THREE) return true;
  if (cls != CLASS_WIN_FOUR) return false;
  const BlackLines lines = blackLines(pos, q);
  return lines.fours < 2 && lines.threes >= 2;
}

int refineBlackClass(Position& pos, Square q, int cls) {
  switch (cls) {
    case CLASS_DOUBLE_THREE:
      return REFINE_DOUBLE_THREE[countRealThrees(pos, q)];
    case CLASS_FOUR_THREE:
      return REFINE_FOUR_THREE[countRealThrees(pos, q)];
    case CLASS_WIN_FOUR: {
      const BlackLines lines = blackLines(pos, q);
      if (lines.fours >= 2) return CLASS_FORBIDDEN;
      if (lines.threes >= 2) return REFINE_WIN_FOUR[countRealThrees(pos, q)];
      return CLASS_WIN_FOUR;
    }
    default:
      return cls;
  }
}

// The forbidden class comes from the combined-class table (an overline or a
// double four on one line), from two four lines (refineBlackClass, class 8),
// or from two real threes; the line codes tell the first two apart.
ForbiddenReason forbiddenReason(const Position& pos, Square q) {
  const Colour black = pos.black();
  bool doubleFourLine = false;
  for (int d = 0; d < 4; ++d) {
    const int code = codeOf(pos.entry(q, d), black);
    if (code == CODE_OVERLINE) return ForbiddenReason::OVERLINE;
    doubleFourLine |= code == CODE_DOUBLE_FOUR_LINE;
  }
  if (doubleFourLine || blackLines(pos, q).fours >= 2) return ForbiddenReason::DOUBLE_FOUR;
  return ForbiddenReason::DOUBLE_THREE;
}

}  // namespace tavlik
