// One line of the tuners' input (tools/tune/games.py): the result for Black
// (1, 0.5 or 0), the number of opening stones, then the moves as x,y on the
// 15 x 15 board, in play order.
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

}  // namespace tavlik
