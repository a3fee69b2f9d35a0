/*
 * Turns board drawings into positions and back. boardFromText strips blanks, checks the shape,
 * sorts the cells into blocks, Black and White by the setup, and plays them on an empty board in a
 * fixed order.
 */
#include "support/board_fixture.h"

#include <stdexcept>
#include <vector>

#include "board/patterns.h"

namespace tavlik::test {

void usePatternTables() { initPatternTables(); }

std::unique_ptr<Position> boardFromText(std::string_view drawing, BoardSetup setup) {
  std::vector<std::string> rows;
  std::string row;
  // Runs one step past the end and feeds a line feed there, so a last row without its own is still
  // stored.
  for (size_t i = 0; i <= drawing.size(); ++i) {
    const char c = i < drawing.size() ? drawing[i] : '\n';
    if (c == '\n') {
      if (!row.empty()) rows.push_back(row);
      row.clear();
    } else if (c != ' ' && c != '\t' && c != '\r') {
      row += c;
    }
  }
  const int height = int(rows.size());
  const int width = rows.empty() ? 0 : int(rows[0].size());
  if (width < MIN_BOARD || width > MAX_BOARD || height < MIN_BOARD || height > MAX_BOARD)
    throw std::invalid_argument("board drawing of " + std::to_string(width) + " x " + std::to_string(height));

  std::vector<Move> blocks, black, white;
  for (int y = 0; y < height; ++y) {
    if (int(rows[y].size()) != width) throw std::invalid_argument("ragged board drawing at row " + std::to_string(y));
    for (int x = 0; x < width; ++x) {
      const Square s = makeSquare(x, y);
      switch (rows[y][x]) {
        case '.': break;
        case '#': blocks.push_back(tavlik::makeMove(s, COLOUR_BLOCK)); break;
        case 'X': (setup.black == Colour::X ? black : white).push_back(tavlik::makeMove(s, Colour::X)); break;
        case 'O': (setup.black == Colour::O ? black : white).push_back(tavlik::makeMove(s, Colour::O)); break;
        default: throw std::invalid_argument(std::string("unknown board character ") + rows[y][x]);
      }
    }
  }

  auto pos = std::make_unique<Position>(width, height);
  pos->reset(setup.black);
  for (Move m : blocks) pos->makeMove(m);
  // Surplus Black stones first, then pairs ending with White, then surplus White.
  size_t b = 0, w = 0;
  while (black.size() - b > white.size() - w) pos->makeMove(black[b++]);
  // Black now has no more stones left than White, so white[w++] stays in range. With four Black
  // and three White stones, one Black stone went first and three pairs follow.
  while (b < black.size()) {
    pos->makeMove(black[b++]);
    pos->makeMove(white[w++]);
  }
  while (w < white.size()) pos->makeMove(white[w++]);

  const Colour blackOrWhite = black.size() <= white.size() ? setup.black : opponent(setup.black);
  // Set after all stones are down, because they were not placed in the order of a game and the
  // turn cannot be read off the last one.
  pos->setSideToMove(setup.toMove.value_or(blackOrWhite));
  return pos;
}

std::string boardToText(const Position& pos) {
  std::string text;
  for (int y = 0; y < pos.height(); ++y) {
    for (int x = 0; x < pos.width(); ++x) {
      static const char cellChar[4] = {'.', 'X', 'O', '#'};
      // Bits 10 and 11 of a cell hold its colour, which indexes the four characters.
      text += cellChar[(pos.cell(makeSquare(x, y)) >> 10) & 3];
      text += x + 1 < pos.width() ? ' ' : '\n';
    }
  }
  text += std::string("Black ") + colourChar(pos.black()) + ", " + colourChar(pos.sideToMove()) + " to move\n";
  return text;
}

}  // namespace tavlik::test
