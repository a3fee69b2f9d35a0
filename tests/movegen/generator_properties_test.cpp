// Properties every generated list must have, over positions of many
// pseudo-random games (both colours as Black, both sides to move).

#include <gtest/gtest.h>

#include <vector>

#include "movegen/generators.h"
#include "support/board_fixture.h"
#include "threats/threat_reading.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {
using test::boardToText;

// Gives the unfiltered generator, which takes its colour as an argument, the same signature as the
// other generators, so that it fits the table below. It passes the side to move, so the colour
// check holds for its row as for the rest.
MoveEntry* moverQuietsUnfiltered(const Position& pos, MoveEntry* out) {
  return generateQuietsUnfiltered(pos, pos.sideToMove(), out);
}

struct GeneratorCase {
  const char* name;
  test::Generator generate;
  bool escapes;   // may keep forbidden squares when every candidate is one
  bool filtered;  // removes forbidden squares for a Black mover
};
const GeneratorCase GENERATORS[] = {
    {"threats", generateThreats, false, true},
    {"quiets", generateQuiets, true, true},
    {"defences", generateDefences, true, true},
    {"unfiltered quiets", moverQuietsUnfiltered, false, false},
};

// True as soon as one empty candidate square is not forbidden for the side to move. It separates
// positions where an empty defence list would be wrong from those where filtering may rightly
// leave nothing.
bool anyPlayableCandidate(const Position& pos) {
  const Colour mover = pos.sideToMove();
  for (int x = 0; x < pos.width(); ++x)
    for (int y = 0; y < pos.height(); ++y) {
      const Square s = makeSquare(x, y);
      if (pos.inCandidateArea(s) && pos.isEmpty(s) && pos.squareClass(s, mover) != CLASS_FORBIDDEN) return true;
    }
  return false;
}

TEST(GeneratorProperties, MoverColourEmptySquaresAndNoForbiddenSquareForBlack) {
  int positions = 0, blackWithForbidden = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const test::Game game = test::randomGame(seed % 3 ? 15 : 20, 15, seed % 2 ? Colour::X : Colour::O, 60, seed);
    test::Game empty = game;
    // The copy keeps the game's setup without its moves, so the replay starts before the first
    // stone and the loop below can check the position after each single move.
    empty.moves.clear();
    auto pos = test::replay(empty);
    for (Move played : game.moves) {
      pos->makeMove(played);
      const Colour sideAfter = pos->sideToMove();
      for (Colour side : {Colour::O, Colour::X}) {
        pos->setSideToMove(side);
        ++positions;
        const Colour mover = pos->sideToMove();
        const bool black = pos->blackToMove();
        // Adds 1 for each position where Black is to move and holds a forbidden square. Without
        // this count the filter checks could pass without ever having met such a square.
        blackWithForbidden += black && pos->classCount(mover, CLASS_FORBIDDEN) > 0;
        for (const GeneratorCase& g : GENERATORS) {
          const std::vector<Move> list = test::generate(g.generate, *pos);
          int forbidden = 0;
          for (Move m : list) {
            const Square s = squareOf(m);
            ASSERT_EQ(colourOf(m), bitsOf(mover)) << g.name << "\n" << boardToText(*pos);
            ASSERT_TRUE(pos->onBoard(squareX(s), squareY(s)) && pos->isEmpty(s)) << g.name << "\n" << boardToText(*pos);
            forbidden += pos->squareClass(s, mover) == CLASS_FORBIDDEN;
          }
          // The length must equal the board's forbidden total: 3 entries with 3 forbidden squares
          // pass, 3 entries with 2 fail. The threat generator has no such escape, so a single
          // forbidden entry fails it.
          if (black && g.filtered && forbidden > 0) {
            EXPECT_TRUE(g.escapes && int(list.size()) == forbiddenTotal(*pos))
                << g.name << " gave Black a forbidden square\n"
                << boardToText(*pos);
          }
          if (black && g.generate == generateDefences && anyPlayableCandidate(*pos)) {
            EXPECT_FALSE(list.empty()) << "Black defence list empty\n" << boardToText(*pos);
          }
        }
      }
      // The inner loop leaves X to move whatever the game says; the next move must be made from
      // the true turn.
      pos->setSideToMove(sideAfter);
    }
  }
  // Each move counts twice, once per side, so this asks for more than 500 moves over the 20 games.
  EXPECT_GT(positions, 1000);
  EXPECT_GT(blackWithForbidden, 20) << "the games should give Black forbidden points";
}

}  // namespace
}  // namespace tavlik
