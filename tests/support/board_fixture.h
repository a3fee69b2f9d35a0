// Boards drawn as text, for tests.
//
// A drawing has one text line per y (the first line is y = 0) and one
// character per x: `X` and `O` stones, `#` a block, `.` an empty square.
// Blanks are ignored and so are empty lines, so a drawing can be an indented
// raw string literal:
//
//   auto pos = boardFromText(R"(
//     . . . . .
//     . X O . .
//     . . X . .
//     . . . . .
//     . . . . .)", {.black = Colour::O, .toMove = Colour::X});
//
// The stones are placed with makeMove: blocks first, then Black and White
// alternately with White last when it has stones (after a White stone every
// Black square whose class needs the Renju refinement is recomputed, so all
// classes are exact).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/position.h"

namespace tavlik::test {

struct BoardSetup {
  Colour black = Colour::X;  // which colour is Black
  // The side to move; none: Black when it has no more stones than White, else
  // White.
  std::optional<Colour> toMove = std::nullopt;
};

// Builds the pattern tables once per process. Constructing a Position does it
// as well; tests that read the tables before that call this first.
void usePatternTables();

// Parses a drawing into a new Position of the drawing's size. Throws
// std::invalid_argument on a malformed drawing (ragged rows, a size outside
// 5..20, an unknown character).
std::unique_ptr<Position> boardFromText(std::string_view drawing, BoardSetup setup = {});

// The board drawn back in the same form, followed by a line naming Black and
// the side to move; for failure messages.
std::string boardToText(const Position& pos);

// The square of a cell given by its coordinates, for readable tests.
inline Square at(int x, int y) { return makeSquare(x, y); }

}  // namespace tavlik::test
