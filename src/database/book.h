// The opening book: the moves of long searches of the positions that follow
// the standard Renju openings on the 15 x 15 board (tools/book/make_book.py
// searches them and writes the table, database/book_data.cpp). A position is
// found whatever the order its stones were played in and under any of the
// board's eight symmetries.
//
// An entry's key is Black's squares, "/", White's squares, each list sorted,
// a square two letters ('a' + x, then 'a' + y); of the eight images of the
// position the least key stands for it, and the move is given in the frame of
// that image. The table is sorted by key.
#pragma once

#include <cstddef>
#include <optional>

#include "board/move.h"
#include "board/position.h"

namespace tavlik {

struct BookEntry {
  const char* key;
  const char* move;
};

extern const BookEntry BOOK_ENTRIES[];
extern const size_t BOOK_SIZE;

// The board the book was made for.
constexpr int BOOK_BOARD = 15;

// The book's move in `pos`, if the book holds the position: an empty square,
// not forbidden to Black. None on other board sizes, with blocks on the
// board, or when the side to move does not follow from the stone counts.
std::optional<Square> bookMove(const Position& pos);

}  // namespace tavlik
