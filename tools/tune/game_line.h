// One line of the tuners' input (tools/tune/games.py): the result for Black
// (1, 0.5 or 0), the number of opening stones, then the moves as x,y on the
// 15 x 15 board, in play order. A scored line (tavlik-score) is "search", the
// score the engine's search gave the side to move, then a game line whose
// moves end at the scored position.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"

namespace tavlik {

constexpr int GAME_BOARD_SIZE = 15;

struct GameLine {
  double blackResult = 0;
  int openingStones = 0;
  std::vector<Square> moves;
};

// The line read; none when it is no game (a missing number, a word that is no
// square on the board). Whether the moves can be played is the caller's check.
inline std::optional<GameLine> parseGameLine(const std::string& line) {
  std::istringstream words(line);
  GameLine game;
  if (!(words >> game.blackResult >> game.openingStones)) return std::nullopt;
  for (std::string word; words >> word;) {
    int x = -1, y = -1;
    char comma = 0;
    std::istringstream in(word);
    if (!(in >> x >> comma >> y) || comma != ',' || x < 0 || y < 0 || x >= GAME_BOARD_SIZE ||
        y >= GAME_BOARD_SIZE)
      return std::nullopt;
    game.moves.push_back(makeSquare(x, y));
  }
  return game;
}

// Plays a line's next stone for the side to move; false when its square is
// taken, which makes the line no game.
inline bool playStone(Position& pos, Square square) {
  if (!pos.isEmpty(square)) return false;
  pos.makeMove(makeMove(square, pos.sideToMove()));
  pos.applyPending();
  return true;
}

struct ScoredLine {
  int score = 0;
  GameLine game;
};

// The scored line read; none when it is no scored line.
inline std::optional<ScoredLine> parseScoredLine(const std::string& line) {
  std::istringstream words(line);
  std::string tag;
  ScoredLine scored;
  if (!(words >> tag >> scored.score) || tag != "search") return std::nullopt;
  std::string rest;
  std::getline(words, rest);
  std::optional<GameLine> game = parseGameLine(rest);
  if (!game) return std::nullopt;
  scored.game = std::move(*game);
  return scored;
}

}  // namespace tavlik
