/*
 * Looks a position up in the sorted book table whatever its orientation. bookMove gathers the
 * stones by colour, has squareList build a text key for each symmetry and keeps the least, then
 * searches the table for it. The stored move lies in that image's frame, so the inverse map turns
 * it back before it is checked against the actual board.
 */
#include "database/book.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace tavlik {

namespace {

struct Point {
  int x, y;
};

// The board's eight symmetries, in the order the book tool numbers them.
Point mapPoint(int map, Point p) {
  constexpr int L = BOOK_BOARD - 1;
  switch (map) {
    case 0: return {p.x, p.y};
    case 1: return {L - p.x, p.y};
    case 2: return {p.x, L - p.y};
    case 3: return {L - p.x, L - p.y};
    case 4: return {p.y, p.x};
    case 5: return {L - p.y, p.x};
    case 6: return {p.y, L - p.x};
    default: return {L - p.y, L - p.x};
  }
}

// The map that takes each image back: 5 and 6 undo each other, the rest undo
// themselves.
constexpr std::array<int, 8> INVERSE = {0, 1, 2, 3, 4, 6, 5, 7};

std::string squareList(std::vector<Point> points, int map) {
  std::vector<std::string> squares;
  for (Point p : points) {
    const Point q = mapPoint(map, p);
    squares.push_back({char('a' + q.x), char('a' + q.y)});
  }
  // Sorting must follow the mapping, since each map changes the order in which the squares come
  // out.
  std::sort(squares.begin(), squares.end());
  std::string text;
  for (const std::string& s : squares) text += s;
  return text;
}

}  // namespace

std::optional<Square> bookMove(const Position& pos) {
  if (pos.width() != BOOK_BOARD || pos.height() != BOOK_BOARD || pos.blockCount() > 0) return std::nullopt;
  std::vector<Point> black, white;
  const uint32_t blackBits = bitsOf(pos.black());
  for (int x = 0; x < BOOK_BOARD; ++x)
    for (int y = 0; y < BOOK_BOARD; ++y) {
      const uint32_t c = pos.cell(makeSquare(x, y)) & COLOUR_MASK;
      if (c) (c == blackBits ? black : white).push_back({x, y});
    }
  // The key doesn't say who is to move, so the counts must: equal with Black to move, one extra
  // black stone otherwise.
  const size_t expectedBlack = white.size() + (pos.blackToMove() ? 0 : 1);
  if (black.size() != expectedBlack) return std::nullopt;

  std::string key;
  int keyMap = 0;
  for (int map = 0; map < 8; ++map) {
    std::string k = squareList(black, map) + "/" + squareList(white, map);
    if (map == 0 || k < key) key = std::move(k), keyMap = map;
  }
  const BookEntry* end = BOOK_ENTRIES + BOOK_SIZE;
  const BookEntry* e = std::lower_bound(BOOK_ENTRIES, end, key, [](const BookEntry& entry, const std::string& k) {
    return std::strcmp(entry.key, k.c_str()) < 0;
  });
  if (e == end || key != e->key || std::strlen(e->move) != 2) return std::nullopt;

  // If keyMap is 5, (0,1) became (13,0) in the key; map 6 takes (13,0) back to (0,1).
  const Point p = mapPoint(INVERSE[keyMap], {e->move[0] - 'a', e->move[1] - 'a'});
  if (p.x < 0 || p.y < 0 || p.x >= BOOK_BOARD || p.y >= BOOK_BOARD) return std::nullopt;
  const Square s = makeSquare(p.x, p.y);
  if (!pos.isEmpty(s)) return std::nullopt;
  // An empty square can still be forbidden to Black, so Black's move needs this second test.
  if (pos.blackToMove() && pos.squareClass(s, pos.black()) == CLASS_FORBIDDEN) return std::nullopt;
  return s;
}

}  // namespace tavlik
