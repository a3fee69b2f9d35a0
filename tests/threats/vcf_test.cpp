#include "threats/vcf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/position_check.h"
#include "support/board_fixture.h"
#include "threats/assess.h"
#include "threats/threat_test_support.h"

namespace tavlik {
namespace {
using test::at;
using test::boardToText;
using test::Board;

constexpr int LARGE_BUDGET = 100000;

int vcfOf(Position& pos, int maxFours = VCF_LINE_FOURS, VcfLine* line = nullptr) {
  int budget = LARGE_BUDGET;
  return findVcf(pos, maxFours, budget, line);
}

// Plays a found line out with the referee of the test support: before each
// four the defender has no five to make, the four is a move the attacker may
// play (for Black, not forbidden), and after it the recorded block is
// the one square where the attacker makes five (a block forbidden to Black
// ends the line). After the last block the assessment, whose claims its own
// tests check, sees the win, and a five within three plies is forced when it
// says so.
bool playsOut(Position& pos, const VcfLine& line, std::string& why) {
  const Colour a = pos.sideToMove(), d = opponent(a);
  int made = 0;
  bool ok = true;
  int i = 0;
  for (; ok && i < 2 * line.fours; i += 2) {
    if (!test::fiveSquares(pos, d).empty()) {
      why = "the defender has a five before four " + std::to_string(i / 2);
      ok = false;
      break;
    }
    if (!test::legalFor(pos, line.squares[i], a)) {
      why = "four " + std::to_string(i / 2) + " is on a square the attacker may not play";
      ok = false;
      break;
    }
    pos.makeMove(makeMove(line.squares[i], a));
    ++made;
    const std::vector<Square> fives = test::fiveSquares(pos, a);
    if (fives.size() != 1 || fives[0] != line.squares[i + 1]) {
      why = "four " + std::to_string(i / 2) + " does not make five only on its recorded block";
      ok = false;
      break;
    }
    if (!test::legalFor(pos, fives[0], d)) break;  // Black cannot block: five next
    pos.makeMove(makeMove(line.squares[i + 1], d));
    ++made;
  }
  if (ok && pos.sideToMove() == a) {
    const int h = assessThreats(pos);
    ok = h > 0 && (h > 4 || test::forcesFive(pos, 3));
    if (!ok) why = "no win after the last block (assessment " + std::to_string(h) + ")";
  }
  while (made--) pos.undoMove();
  return ok;
}

// The VCF test set: positions of self-play games where the side to move
// wins by continuous fours, each found by a plain solver and played out by
// the match referee. The search must find a win in each that the
// assessment leaves open, among them White's wins that leave Black only a
// forbidden block and Black's wins that must pass by its forbidden squares,
// and each line it gives must play out.
TEST(FindVcf, SolvesTheTestSetWithLinesThatPlayOut) {
  std::ifstream file(std::string(TAVLIK_SOURCE_DIR) + "/tools/vcf/positions.txt");
  ASSERT_TRUE(file) << "tools/vcf/positions.txt";
  const char* const TAGS[] = {"-", "forbidden-block", "forbidden-four"};
  int positions[3] = {}, found[3] = {};
  std::string text;
  while (std::getline(file, text)) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream stones(text.substr(0, text.find('|')));
    Position pos(15, 15);
    int x, y;
    char comma;
    while (stones >> x >> comma >> y) pos.makeMove(makeMove(at(x, y), pos.ply() % 2 ? Colour::O : Colour::X));
    if (assessThreats(pos) != 0) continue;
    const std::string tags = text.substr(text.rfind('|') + 1);
    const int tag = tags.find(TAGS[1]) != std::string::npos ? 1 : tags.find(TAGS[2]) != std::string::npos ? 2 : 0;
    ++positions[tag];
    const std::vector<uint64_t> before = test::snapshot(pos);
    VcfLine line;
    const int h = vcfOf(pos, VCF_LINE_FOURS, &line);
    ASSERT_EQ(test::snapshot(pos), before) << text;
    if (h <= 0) continue;
    ++found[tag];
    std::string why;
    EXPECT_TRUE(playsOut(pos, line, why)) << why << "\n" << text << "\n" << boardToText(pos);
  }
  for (int t = 0; t < 3; ++t) {
    EXPECT_GT(positions[t], 10) << TAGS[t];
    EXPECT_GE(found[t] * 100, positions[t] * 97) << TAGS[t] << ": " << found[t] << " of " << positions[t];
  }
}

// A crowded position of the test set where White wins by eight fours, the
// last leaving Black only a forbidden block. Most of its lines are the same
// fours in another order: searched line by line it takes over 70,000 fours,
// through the table of refuted positions under 10,000 (the root's budget).
TEST(FindVcf, TranspositionsOfACrowdedWinAreSearchedOnce) {
  Position pos(15, 15);
  const int stones[][2] = {{7, 7},  {8, 6},   {7, 5},   {9, 4},  {8, 7},  {7, 6},   {6, 7},  {5, 7},  {10, 5},
                           {9, 6},  {10, 6},  {10, 7},  {9, 5},  {8, 5},  {7, 4},   {11, 9}, {11, 8}, {9, 8},
                           {8, 9},  {10, 10}, {7, 3},   {8, 4},  {6, 6},  {9, 10},  {9, 9},  {8, 10}, {11, 10},
                           {6, 10}, {7, 10},  {9, 11},  {8, 12}, {12, 8}, {13, 7},  {7, 9},  {6, 8},  {6, 5},
                           {10, 12}, {5, 5},  {5, 4},   {10, 4}, {9, 12}, {7, 12},  {10, 11}, {12, 9}, {11, 12},
                           {12, 12}, {7, 1},  {7, 2},   {8, 11}};
  for (const auto& xy : stones) pos.makeMove(makeMove(at(xy[0], xy[1]), pos.ply() % 2 ? Colour::O : Colour::X));
  ASSERT_EQ(pos.sideToMove(), opponent(pos.black()));
  ASSERT_EQ(assessThreats(pos), 0);
  int budget = 10000;
  VcfLine line;
  EXPECT_GT(findVcf(pos, VCF_LINE_FOURS, budget, &line), 0);
  std::string why;
  EXPECT_TRUE(playsOut(pos, line, why)) << why;
}

// A timer whose clock has passed its deadline stops the search at its first
// clock reading; one whose deadline is ahead changes nothing.
int64_t clockAtTen() { return 10; }

TEST(FindVcf, GivesUpAtTheTimersDeadline) {
  // A win of the test set by six fours: more than one clock interval of fours.
  Position pos(15, 15);
  const int stones[][2] = {{7, 7}, {7, 6}, {9, 5}, {5, 8}, {8, 6}, {6, 8}, {8, 7}, {8, 8}, {7, 8}, {6, 9}, {6, 7},
                           {9, 7}, {10, 6}, {4, 7}, {7, 10}, {10, 4}, {10, 5}, {8, 5}, {8, 9}, {9, 10}, {10, 9},
                           {2, 5}, {3, 6}, {6, 11}, {7, 9}, {7, 11}};
  for (const auto& xy : stones) pos.makeMove(makeMove(at(xy[0], xy[1]), pos.ply() % 2 ? Colour::O : Colour::X));
  const VcfTimer ahead{&clockAtTen, 11}, passed{&clockAtTen, 10};
  int budget = LARGE_BUDGET;
  EXPECT_GT(findVcf(pos, VCF_LINE_FOURS, budget, nullptr, &ahead), 0);
  const int spentAhead = LARGE_BUDGET - budget;
  ASSERT_GT(spentAhead, VCF_CLOCK_INTERVAL);
  budget = LARGE_BUDGET;
  EXPECT_EQ(findVcf(pos, VCF_LINE_FOURS, budget, nullptr, &passed), 0);
  EXPECT_EQ(budget, 0);
}

// Positions of random games, both sides to move: every win claimed plays
// out, and the position is left as it was found.
TEST(FindVcf, ClaimsInRandomGamesPlayOut) {
  int claims = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    const Colour black = seed % 2 ? Colour::X : Colour::O;
    const test::Game game = test::randomGame(15, 15, black, 16 + int(seed % 40), seed);
    auto pos = test::replay(game);
    for (Colour side : {Colour::O, Colour::X}) {
      pos->setSideToMove(side);
      if (assessThreats(*pos) != 0) continue;
      const std::vector<uint64_t> before = test::snapshot(*pos);
      VcfLine line;
      const int h = vcfOf(*pos, VCF_LINE_FOURS, &line);
      ASSERT_EQ(test::snapshot(*pos), before) << "seed " << seed;
      ASSERT_EQ(checkConsistency(*pos), "") << "seed " << seed;
      if (h <= 0) continue;
      ++claims;
      std::string why;
      EXPECT_TRUE(playsOut(*pos, line, why)) << why << ", seed " << seed << "\n" << boardToText(*pos);
    }
  }
  EXPECT_GT(claims, 10) << "the random games should hold wins by fours";
}

}  // namespace
}  // namespace tavlik
