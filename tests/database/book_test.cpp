// The opening book table and its lookup: every entry is found, with its move
// carried along, under each symmetry of the board and whichever of the
// engine's colours is Black; positions outside the book find nothing.
#include "database/book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_fixture.h"

namespace tavlik {
namespace {

using test::BoardSetup;
using test::boardFromText;

struct Point {
  int x, y;
};

Point transform(int map, Point p) {
  constexpr int L = BOOK_BOARD - 1;
  const Point q = map & 4 ? Point{p.y, p.x} : p;
  return {map & 1 ? L - q.x : q.x, map & 2 ? L - q.y : q.y};
}

std::vector<Point> squares(const std::string& text) {
  std::vector<Point> points;
  for (size_t i = 0; i + 1 < text.size(); i += 2) points.push_back({text[i] - 'a', text[i + 1] - 'a'});
  return points;
}

// Whether `map` takes the set of stones onto itself.
bool sameStones(const std::vector<Point>& stones, int map) {
  for (Point p : stones) {
    const Point q = transform(map, p);
    bool found = false;
    for (Point r : stones) found = found || (r.x == q.x && r.y == q.y);
    if (!found) return false;
  }
  return true;
}

// The drawing of a board with Black's stones drawn as `blackChar`.
std::string drawing(const std::vector<Point>& black, const std::vector<Point>& white, char blackChar, int size) {
  std::vector<std::string> rows(size, std::string(size, '.'));
  const char whiteChar = blackChar == 'X' ? 'O' : 'X';
  for (Point p : black) rows[p.y][p.x] = blackChar;
  for (Point p : white) rows[p.y][p.x] = whiteChar;
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

TEST(Book, EveryEntryIsFoundUnderEverySymmetry) {
  ASSERT_GT(BOOK_SIZE, 0u);
  for (size_t i = 0; i < BOOK_SIZE; ++i) {
    const std::string key = BOOK_ENTRIES[i].key;
    if (i > 0) {
      EXPECT_LT(std::string(BOOK_ENTRIES[i - 1].key), key) << "table not sorted at " << key;
    }
    const size_t slash = key.find('/');
    ASSERT_NE(slash, std::string::npos) << key;
    const std::vector<Point> black = squares(key.substr(0, slash)), white = squares(key.substr(slash + 1));
    const Point move = squares(BOOK_ENTRIES[i].move).at(0);
    const Colour blackColour = i % 2 ? Colour::O : Colour::X;
    for (int map = 0; map < 8; ++map) {
      std::vector<Point> b, w;
      for (Point p : black) b.push_back(transform(map, p));
      for (Point p : white) w.push_back(transform(map, p));
      const auto pos =
          boardFromText(drawing(b, w, blackColour == Colour::X ? 'X' : 'O', BOOK_BOARD), {.black = blackColour});
      const std::optional<Square> found = bookMove(*pos);
      ASSERT_TRUE(found) << key << " under map " << map << "\n" << test::boardToText(*pos);
      // A position with a symmetry of its own has as many right answers.
      bool matches = false;
      for (int self = 0; self < 8; ++self) {
        const Point expected = transform(self, transform(map, move));
        matches = matches || (*found == makeSquare(expected.x, expected.y) && sameStones(b, self) && sameStones(w, self));
      }
      EXPECT_TRUE(matches) << key << " under map " << map << ": " << squareX(*found) << "," << squareY(*found);
    }
  }
}

TEST(Book, PositionsOutsideTheBookFindNothing) {
  // The first entry's stones, so that each case differs from a book position
  // in one respect only.
  const std::string key = BOOK_ENTRIES[0].key;
  const size_t slash = key.find('/');
  const std::vector<Point> black = squares(key.substr(0, slash)), white = squares(key.substr(slash + 1));
  const bool whiteToMove = black.size() > white.size();
  std::vector<Point> moreBlack = black, moreWhite = white;
  moreBlack.push_back({0, 0});
  moreWhite.push_back({BOOK_BOARD - 1, BOOK_BOARD - 1});
  struct Case {
    const char* what;
    std::string board;
    BoardSetup setup;
  };
  const Case cases[] = {
      {"empty board", drawing({}, {}, 'X', BOOK_BOARD), {}},
      {"other board size", drawing(black, white, 'X', 16), {}},
      {"wrong side to move", drawing(black, white, 'X', BOOK_BOARD),
       {.toMove = whiteToMove ? Colour::X : Colour::O}},
      {"two corner stones added", drawing(moreBlack, moreWhite, 'X', BOOK_BOARD), {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(bookMove(*boardFromText(c.board, c.setup))) << c.what;
}

}  // namespace
}  // namespace tavlik
