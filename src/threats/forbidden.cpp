#include "threats/forbidden.h"

#include <algorithm>

namespace tavlik {

namespace {

// Black's final class by combined class and number of real threes (0, 1, 2+).
constexpr int REFINE_DOUBLE_THREE[3] = {CLASS_NONE, CLASS_THREE_TWO, CLASS_FORBIDDEN};
constexpr int REFINE_FOUR_THREE[3] = {CLASS_FOUR_PLUS, CLASS_FOUR_THREE, CLASS_FORBIDDEN};
constexpr int REFINE_WIN_FOUR[3] = {CLASS_WIN_FOUR, CLASS_WIN_FOUR, CLASS_FORBIDDEN};

// Shapes of an open three through an empty square s, read on the seven cells
// at offsets -3..+3 (bit k + 3 for offset k). The first template whose Black
// and empty cells match gives the cells where Black would make the open four,
// in the order to try them. No match means the shape X s X.
struct ThreeShape {
  uint8_t black;
  uint8_t empty;
  int8_t fourPoints[2];  // 0 ends the list
};

constexpr uint8_t cellsAt(int a, int b, int c = 99) {
  return uint8_t((1u << (a + 3)) | (1u << (b + 3)) | (c == 99 ? 0u : 1u << (c + 3)));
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

inline int cellAt(uint32_t window, int offset) { return int(window >> (2 * (offset + 5))) & 3; }

}  // namespace

// The look-ahead needs temporary stones, which only the Position may place.
class RenjuLookahead {
 public:
  static int countRealThrees(Position& pos, Square q) {
    const LineEntry* table = PatternTables::line;
    const int black = pos.blackIndex();
    const int blackCell = black == 0 ? CELL_X : CELL_O;
    int result = 0;
    for (int d = 0; d < 4; ++d) {
      const uint32_t w = pos.window(q, d);
      const int code = codeOf(table[w], black);
      if (code != CODE_SPLIT_THREE && code != CODE_STRAIGHT_THREE) continue;

      uint32_t blackCells = 0, emptyCells = 0;
      for (int k = -3; k <= 3; ++k) {
        const int c = cellAt(w, k);
        if (c == blackCell) blackCells |= 1u << (k + 3);
        if (c == CELL_EMPTY) emptyCells |= 1u << (k + 3);
      }
      const int8_t* fourPoints = X_S_X_FOUR_POINTS;
      for (const ThreeShape& shape : THREE_SHAPES) {
        if ((blackCells & shape.black) == shape.black && (emptyCells & shape.empty) == shape.empty) {
          fourPoints = shape.fourPoints;
          break;
        }
      }

      pos.putTemporary(q, pos.blackOwner());
      bool real = false;
      for (int i = 0; i < 2 && fourPoints[i] != 0 && !real; ++i) {
        const int k = fourPoints[i];
        // A cell that is not empty, or not on the board, is no four-point.
        if (((emptyCells >> (k + 3)) & 1) == 0) continue;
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
    const LineEntry* table = PatternTables::line;
    const int black = pos.blackIndex();
    LineEntry e[4];
    for (int d = 0; d < 4; ++d) e[d] = table[pos.window(p, d)];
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

int refineBlackClass(Position& pos, Square q, int cls) {
  switch (cls) {
    case CLASS_DOUBLE_THREE:
      return REFINE_DOUBLE_THREE[countRealThrees(pos, q)];
    case CLASS_FOUR_THREE:
      return REFINE_FOUR_THREE[countRealThrees(pos, q)];
    case CLASS_WIN_FOUR: {
      const int black = pos.blackIndex();
      int fourLines = 0, threeLines = 0;
      for (int d = 0; d < 4; ++d) {
        const LineEntry e = pos.entry(q, d);
        fourLines += wordKind(wordOf(e, black)) == KIND_FOUR;
        threeLines += codeOf(e, black) == CODE_SPLIT_THREE || codeOf(e, black) == CODE_STRAIGHT_THREE;
      }
      if (fourLines >= 2) return CLASS_FORBIDDEN;
      if (threeLines >= 2) return REFINE_WIN_FOUR[countRealThrees(pos, q)];
      return CLASS_WIN_FOUR;
    }
    default:
      return cls;
  }
}

}  // namespace tavlik
