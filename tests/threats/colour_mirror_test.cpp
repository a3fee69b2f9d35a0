// The X and O mirrors of every procedure: a position and the same position
// with X and O exchanged (stones, Black's colour, side to move) must give the
// same decisions, the same evaluation and the same generated squares in the
// same order, with the colours exchanged.

#include <gtest/gtest.h>

#include <vector>

#include "board/patterns.h"
#include "movegen/generators.h"
#include "search/threat_flag.h"
#include "support/board_fixture.h"
#include "threats/assess.h"
#include "threats/evaluate.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {
using test::boardToText;

MoveEntry* moverQuietsUnfiltered(const Position& pos, MoveEntry* out) {
  return generateQuietsUnfiltered(pos, pos.sideToMove(), out);
}
MoveEntry* waitingQuietsUnfiltered(const Position& pos, MoveEntry* out) {
  return generateQuietsUnfiltered(pos, opponent(pos.sideToMove()), out);
}

const test::Generator GENERATORS[] = {generateThreats, generateQuiets, generateDefences, moverQuietsUnfiltered,
                                         waitingQuietsUnfiltered};

// Everything the procedures say about a position, colours written as in the
// X-Black orientation when `mirror` is set.
struct Findings {
  int assessment;
  bool defend, fourWin;
  int evaluation;
  std::vector<std::vector<Move>> lists;
  std::vector<bool> flags;

  bool operator==(const Findings&) const = default;
};

// The pattern tables are chosen per process by Black's colour, so a position
// is only used while its own set is selected.
Findings findings(Position& pos, bool mirror) {
  selectPatternSet(pos.black());
  Findings f{assessThreats(pos), mustDefend(pos), forbiddenPointWin(pos), evaluate(pos), {}, {}};
  for (test::Generator g : GENERATORS) {
    f.lists.push_back(test::generate(g, pos));
    if (mirror)
      for (Move& m : f.lists.back()) m = test::mirrored(m);
  }
  for (Move m : test::generate(generateThreats, pos))
    for (bool threatened : {false, true}) f.flags.push_back(threatMoveFlag(pos, m, threatened));
  return f;
}

void play(Position& pos, Move m) {
  selectPatternSet(pos.black());
  pos.makeMove(m);
}

TEST(ColourMirrors, GiveMirroredResultsOnMirroredBoards) {
  int decided = 0, positions = 0;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    const test::Game game = test::randomGame(15, 15, seed % 2 ? Colour::X : Colour::O, 50, seed);
    test::Game empty = game;
    empty.moves.clear();
    auto a = test::replay(empty);
    auto b = test::replay(empty, true);
    for (size_t i = 0; i < game.moves.size(); ++i) {
      play(*a, game.moves[i]);
      play(*b, test::mirrored(game.moves[i]));
      const Colour side = a->sideToMove();
      for (Colour toMove : {Colour::O, Colour::X}) {
        a->setSideToMove(toMove);
        b->setSideToMove(opponent(toMove));
        const Findings fa = findings(*a, false);
        ++positions;
        decided += fa.assessment != 0;
        ASSERT_TRUE(fa == findings(*b, true)) << "seed " << seed << " ply " << i + 1 << "\n" << boardToText(*a);
      }
      a->setSideToMove(side);
      b->setSideToMove(opponent(side));
    }
  }
  EXPECT_GT(positions, 1000);
  EXPECT_GT(decided, 100);
}

}  // namespace
}  // namespace tavlik
