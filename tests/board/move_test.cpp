/*
 * Checks how squares and annotations are packed into a move word, how expandLine turns a line mask
 * into one word per named cell, and how moves are written as text.
 */
#include "board/move.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavlik {
namespace {

TEST(Square, IndexPacksXAboveY) {
  // x sits above five bits of y: 3 * 32 + 10 = 106.
  EXPECT_EQ(makeSquare(3, 10), 106u);
  EXPECT_EQ(makeSquare(19, 19), 627u);
  EXPECT_EQ(squareX(627), 19);
  EXPECT_EQ(squareY(106), 10);
}

TEST(MoveWord, SameMoveIgnoresAnnotations) {
  const Move a = makeMove(makeSquare(7, 7), COLOUR_X);
  // Class, direction, line mask and forced flag are all set on b, yet only square and colour may
  // decide sameMove.
  const Move b = withForced(withClass(withDirection(a, 3), 9)) | (0x7FFu << 14);
  EXPECT_TRUE(sameMove(a, b));
  EXPECT_TRUE(sameSquare(a, makeMove(makeSquare(7, 7), COLOUR_O)));
  EXPECT_FALSE(sameMove(a, makeMove(makeSquare(7, 7), COLOUR_O)));
  EXPECT_EQ(classOf(b), 9);
  EXPECT_EQ(directionOf(b), 3);
  EXPECT_TRUE(isForced(b));
}

TEST(ExpandLine, EmptyMaskWritesNothing) {
  Move out[11];
  const Move w = makeMove(makeSquare(7, 7), COLOUR_X);
  EXPECT_EQ(expandLine(w, out), out);
}

TEST(ExpandLine, WritesOneWordPerMaskBitKeepingUpperBits) {
  // x = 7, y = 7, direction 1, mask bits 4 and 6 -> (7,6) and (7,8).
  const Move w = withClass(withDirection(makeMove(makeSquare(7, 7), COLOUR_O), 1), 8) | ((1u << 4 | 1u << 6) << 14);
  Move out[11];
  Move* end = expandLine(w, out);
  ASSERT_EQ(end - out, 2);
  EXPECT_EQ(squareOf(out[0]), makeSquare(7, 6));
  EXPECT_EQ(squareOf(out[1]), makeSquare(7, 8));
  // The low ten bits hold the square. Everything above them, the line mask included, is copied
  // unchanged into each output word.
  EXPECT_EQ(out[0] & ~0x3FFu, w & ~0x3FFu);

  MoveEntry entries[11];
  MoveEntry* eend = expandLine(w, entries);
  ASSERT_EQ(eend - entries, 2);
  EXPECT_EQ(entries[1].move, out[1]);
}

TEST(ExpandLine, AntiDiagonalBitZeroIsFiveStepsBack) {
  const Move w = withDirection(makeMove(makeSquare(10, 4), COLOUR_X), 2) | (1u << 14);
  Move out[1];
  expandLine(w, out);
  // Bit 0 is offset -5 and direction 2 steps by (1, -1), so (10, 4) leads to (10 - 5, 4 + 5).
  EXPECT_EQ(squareOf(out[0]), makeSquare(5, 9));
}

TEST(MoveToText, BothNotations) {
  const Move m = makeMove(makeSquare(3, 10), COLOUR_X);
  // The first form takes its letter from y and counts x down from the board size: y = 10 is 'k'
  // and 15 - 3 = 12. The second takes its letter from x and leaves y as it is.
  EXPECT_EQ(moveToText(m, 15, true), "k12");
  EXPECT_EQ(moveToText(m, 15, false), "Xd10");
  EXPECT_EQ(moveToText(makeMove(makeSquare(7, 7), COLOUR_X), 15, true), "h8");
  EXPECT_EQ(moveToText(makeMove(makeSquare(7, 7), COLOUR_X), 15, false), "Xh7");
  EXPECT_EQ(moveToText(MOVE_NULL, 15, true), "");
  EXPECT_EQ(moveToText(MOVE_NONE, 15, false), "");
}

}  // namespace
}  // namespace tavlik
