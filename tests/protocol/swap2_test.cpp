// Swap2 decisions: the openings translated to the board, the score
// thresholds, where trial stones may be drawn, and SWAP2BOARD through the
// command loop (input errors, counts that get no answer, answer shapes).
#include "protocol/swap2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "board/position.h"
#include "protocol/game_session.h"
#include "protocol/xorshift.h"
#include "support/board_fixture.h"

namespace tavlik {
namespace {

using Lines = std::vector<std::string>;
using test::at;
using test::GameSession;
using test::usePatternTables;

TEST(Swap2, OpeningsTranslateToTheBoardAndStopAtTheFirstPointOffIt) {
  const struct {
    const char* opening;
    int width, height;
    const char* text;
  } cases[] = {
      {"h8h5h3", 15, 15, "7,7 10,7 12,7"},
      {"H8H5H3", 15, 15, "7,7 10,7 12,7"},       // capitals read the same
      {"h15i14i9", 15, 15, "0,7 1,8 6,8"},       // two-digit numbers
      {"n8o5n2", 20, 20, "12,13 15,14 18,13"},
      {"h1h15i1", 10, 10, "9,7"},                // 15 is beyond the width: stop there
      {"n8o5n2", 10, 10, ""},                    // n is beyond the height at once
      {"g3h3i3", 10, 9, "7,6 7,7 7,8"},
      {"g3h3i3", 10, 8, "7,6 7,7"},              // i is the ninth row
      {"h0h5", 15, 15, ""},                      // no row 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(openingText(c.opening, c.width, c.height), c.text) << c.opening << " on " << c.width << "x" << c.height;
}

TEST(Swap2, DecisionThresholds) {
  const Move m = makeMove(makeSquare(7, 8), COLOUR_X);
  const struct {
    int score;
    Swap2Reply threeStones, final;
  } cases[] = {
      {-421, Swap2Reply::Swap, Swap2Reply::Swap},
      {-420, Swap2Reply::TryTrialStones, Swap2Reply::Swap},
      {179, Swap2Reply::TryTrialStones, Swap2Reply::Swap},
      {180, Swap2Reply::TryTrialStones, Swap2Reply::PlayMove},
      {780, Swap2Reply::TryTrialStones, Swap2Reply::PlayMove},
      {781, Swap2Reply::PlayMove, Swap2Reply::PlayMove},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(threeStoneReply({m, c.score}), c.threeStones) << c.score;
    EXPECT_EQ(finalReply({m, c.score}), c.final) << c.score;
  }
  // Without a move there is nothing to play.
  EXPECT_EQ(threeStoneReply({MOVE_NONE, 900}), Swap2Reply::TryTrialStones);
  EXPECT_EQ(finalReply({MOVE_NONE, 900}), Swap2Reply::Swap);
}

// A 15 x 15 board (centre 7,7) with the opening stones made in this order.
std::unique_ptr<Position> opening(std::initializer_list<Square> stones) {
  usePatternTables();
  auto pos = std::make_unique<Position>(15, 15);
  pos->reset(Colour::O);
  Colour colour = Colour::O;
  for (Square s : stones) {
    pos->makeMove(makeMove(s, colour));
    colour = opponent(colour);
  }
  return pos;
}

TEST(Swap2, TrialGeometryRuleAndSquares) {
  const struct {
    const char* name;
    std::vector<Square> stones;  // S1, S2, S3
    TrialGeometry::Rule rule;
    std::vector<Square> accepted, refused;
  } cases[] = {
      // S1 and S3 three apart: near the centre (reach 4), or close to one of
      // them and far from the other.
      {"apart", {at(3, 3), at(4, 4), at(6, 3)}, TrialGeometry::A,
       {at(8, 3), at(7, 7), at(1, 1), at(8, 1)},
       {at(13, 13), at(4, 2), at(0, 8)}},
      // S2 next to S1: near S1, near S3 or near the centre.
      {"S2 close", {at(3, 3), at(4, 3), at(5, 5)}, TrialGeometry::B,
       {at(1, 1), at(7, 3), at(7, 7), at(11, 11)},
       {at(13, 1), at(0, 12), at(12, 12)}},
      // S1 and S3 close, S2 four away from both: between 2 and H = 2 from S1
      // and S3 and within reach of the centre.
      {"S2 far", {at(7, 7), at(7, 11), at(9, 7)}, TrialGeometry::C,
       {at(9, 9), at(8, 5), at(9, 5)},
       {at(8, 8), at(10, 7), at(5, 7), at(11, 7)}},
  };
  for (const auto& c : cases) {
    const auto pos = opening({c.stones[0], c.stones[1], c.stones[2]});
    const TrialGeometry g = TrialGeometry::of(*pos);
    EXPECT_EQ(g.rule, c.rule) << c.name;
    for (Square s : c.accepted) EXPECT_TRUE(g.accepts(s)) << c.name << ": " << squareX(s) << "," << squareY(s);
    for (Square s : c.refused) EXPECT_FALSE(g.accepts(s)) << c.name << ": " << squareX(s) << "," << squareY(s);
  }
}

TEST(Swap2, TrialSquaresAreNewCandidatesAndRunOutWithoutHanging) {
  auto pos = opening({at(7, 7), at(8, 7), at(9, 9)});
  pos->addBoundingBox();
  const TrialGeometry g = TrialGeometry::of(*pos);
  XorShift128 rng;
  std::vector<Square> tried;
  const std::optional<Square> first = drawTrialSquare(*pos, g, rng, tried);
  const std::optional<Square> second = drawTrialSquare(*pos, g, rng, tried);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(tried, (std::vector<Square>{*first, *second}));
  for (Square s : tried) {
    EXPECT_TRUE(pos->isEmpty(s) && pos->inCandidateArea(s) && g.accepts(s));
  }

  // Every candidate square tried already: the batch ends the attempt.
  for (int x = 0; x < 15; ++x)
    for (int y = 0; y < 15; ++y)
      if (pos->isEmpty(at(x, y)) && pos->inCandidateArea(at(x, y))) tried.push_back(at(x, y));
  EXPECT_EQ(drawTrialSquare(*pos, g, rng, tried), std::nullopt);
}

// SWAP2BOARD through the command loop. Without time settings every search
// gets a millisecond, so the answers come at once.
TEST(Swap2, Swap2BoardAnswersByStoneCount) {
  const std::string point = "SEARCHED";  // a single move (game_session.h)
  const std::regex twoStones("[0-9]+,[0-9]+ [0-9]+,[0-9]+");

  Lines openings;
  for (const char* o : OPENINGS) openings.push_back(openingText(o, 15, 15));
  GameSession none("START 15\nSWAP2BOARD\nDONE");
  ASSERT_EQ(none.replies.size(), 2u);
  EXPECT_NE(std::find(openings.begin(), openings.end(), none.replies[1]), openings.end()) << none.replies[1];
  EXPECT_EQ(none.position().stoneCount(), 0u);
  EXPECT_EQ(none.position().black(), Colour::X);

  GameSession three("START 15\nSWAP2BOARD\n7,7\n7,8\n9,9\nDONE");
  ASSERT_EQ(three.replies.size(), 2u) << three.replies.back();
  const std::string& reply = three.replies[1];
  EXPECT_TRUE(reply == "SWAP" || reply == point || std::regex_match(reply, twoStones)) << reply;
  const uint64_t placed = reply == "SWAP" ? 3 : reply == point ? 4 : 5;
  EXPECT_EQ(three.position().stoneCount(), placed) << reply;

  GameSession five("START 15\nSWAP2BOARD\n7,7\n7,8\n9,9\n6,6\n8,9\nDONE");
  ASSERT_EQ(five.replies.size(), 2u);
  EXPECT_TRUE(five.replies[1] == "SWAP" || five.replies[1] == point) << five.replies[1];
  EXPECT_EQ(five.position().black(), Colour::O);
  EXPECT_EQ(five.position().stoneCount(), five.replies[1] == "SWAP" ? 5u : 6u);
}

TEST(Swap2, Swap2BoardInputEdges) {
  const struct {
    const char* script;
    Lines replies;
    uint64_t stones;
  } cases[] = {
      // Four stones: no answer; the stones alternate opponent, own, ...
      {"SWAP2BOARD\n7,7\n7,8\n9,9\n6,6\nDONE", {}, 4},
      {"SWAP2BOARD\n7,7\n7,8\nDONE", {}, 2},
      // A bad line ends the command; the stones so far stay.
      {"SWAP2BOARD\n7,7\n7,8,1\n9,9\nDONE", {"ERROR x,y or DONE expected after SWAP2BOARD", "UNKNOWN 9,9",
                                            "UNKNOWN DONE"}, 1},
      // An occupied square is refused and the line still counts.
      {"SWAP2BOARD\n7,7\n7,7\n8,8\n9,9\nDONE", {"ERROR my move [7,7]"}, 3},
      // The input ends inside the command: the program ends after it.
      {"SWAP2BOARD\n7,7\n7,8", {}, 2},
  };
  for (const auto& c : cases) {
    GameSession game("START 15\n" + std::string(c.script));
    Lines replies(game.replies.begin() + 1, game.replies.end());
    EXPECT_EQ(replies, c.replies) << c.script;
    EXPECT_EQ(game.position().stoneCount(), c.stones) << c.script;
  }

  GameSession four("START 15\nSWAP2BOARD\n7,7\n7,8\n9,9\n6,6\nDONE");
  EXPECT_EQ(four.board(), test::drawn(R"(
      . . . . . . . . . . . . . . .
      . . . . . . . . . . . . . . .
      . . . . . . . . . . . . . . .
      . . . . . . . . . . . . . . .
      . . . . . . . . . . . . . . .
      . . . . . . . . . . . . . . .
      . . . . . . X . . . . . . . .
      . . . . . . . O . . . . . . .
      . . . . . . . X . . . . . . .
      . . . . . . . . . O . . . . .
      . . . . . . . . . . . . . . .
      . . . . . . . . . . . . . . .
      . . . . . . . . . . . . . . .
      . . . . . . . . . . . . . . .
      . . . . . . . . . . . . . . .)",
                                        {.black = Colour::O, .toMove = Colour::O}));
}

}  // namespace
}  // namespace tavlik
