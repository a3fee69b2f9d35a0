// A game played through the command loop, for the game-command tests: an
// Engine fed a script instead of standard input, run to the script's end in a
// temporary working directory, with the lines it sent.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_loop.h"
#include "protocol/capture.h"
#include "protocol/engine.h"
#include "support/board_fixture.h"
#include "support/search_environment.h"

namespace tavlik::test {

struct GameSession {
  WorkDirectory dir;
  Engine engine;
  std::vector<std::string> replies;

  // Searches run to depth 1; their answers read "SEARCHED" (their analysis
  // lines are dropped) and their moves stay on the board.
  explicit GameSession(std::string_view script)
      : engine(testSearch(), "INFO MAX_DEPTH 1\n" + std::string(script), -1) {
    for (std::string& line : captureOutput([&] { runCommandLoop(engine); })) {
      if (line.starts_with("MESSAGE depth") || line.starts_with("MESSAGE :-")) continue;
      const bool move = !line.empty() && line.find_first_not_of("0123456789,") == std::string::npos;
      replies.push_back(move ? "SEARCHED" : line);
    }
  }
  const Position& position() const { return *engine.position; }
  std::string board() const { return boardToText(*engine.position); }
};

// A drawing (board_fixture.h) in the form boardToText gives, to compare with
// GameSession::board: the stones, Black's colour and the side to move.
inline std::string drawn(std::string_view drawing, BoardSetup setup) {
  return boardToText(*boardFromText(drawing, setup));
}

// Everything two positions keep about their game that a test can tell apart:
// size, owners, counters, move list, key, cells and class pairs of every
// square, class counts and both threat lists (as sets). Empty when they agree,
// else the first differences, one per line.
inline std::string stateDifferences(const Position& a, const Position& b) {
  std::string out;
  const auto check = [&](bool same, const std::string& what) {
    if (!same && std::count(out.begin(), out.end(), '\n') < 8) out += what + "\n";
  };
  check(a.width() == b.width() && a.height() == b.height(), "board size");
  check(a.black() == b.black(), "Black's owner");
  check(a.sideToMove() == b.sideToMove(), "side to move");
  check(a.stoneCount() == b.stoneCount() && a.blockCount() == b.blockCount(), "stone or block count");
  check(a.openingCount() == b.openingCount(), "opening count");
  if (!out.empty()) return out;
  check(std::equal(a.moveList(), a.moveList() + a.stoneCount(), b.moveList()), "move list");
  check(a.key() == b.key(), "key");
  for (int x = 0; x < a.width(); ++x)
    for (int y = 0; y < a.height(); ++y) {
      const Square s = makeSquare(x, y);
      const std::string name = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
      check(a.cell(s) == b.cell(s), "cell " + name);
      check(a.classPairAt(s) == b.classPairAt(s), "classes of " + name);
    }
  for (Colour c : COLOURS) {
    for (int k = 0; k < CLASS_COUNT; ++k)
      check(a.classCount(c, k) == b.classCount(c, k), "class count " + std::to_string(k));
    const ThreatList& la = a.threats(c);
    const ThreatList& lb = b.threats(c);
    std::vector<Move> ea(la.entries, la.entries + la.count), eb(lb.entries, lb.entries + lb.count);
    std::sort(ea.begin(), ea.end());
    std::sort(eb.begin(), eb.end());
    check(ea == eb, std::string("threat list ") + colourChar(c));
  }
  return out;
}

}  // namespace tavlik::test
