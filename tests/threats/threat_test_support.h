// Test helpers for the threat assessment, the evaluation and the generators:
// boards and their colour mirrors, pseudo-random games, a snapshot of
// everything a Position exposes, and a small referee that checks a claimed
// forced five by playing it out on the board cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"

namespace tavlik::test {

// A board drawing (see support/board_fixture.h), which colour is Black and
// which colour moves.
struct Board {
  std::string_view drawing;
  Colour black = Colour::X;
  Colour toMove = Colour::X;
};

std::unique_ptr<Position> build(const Board& board);
// The same board with X and O exchanged everywhere: the stones, Black's
// colour and the side to move.
std::unique_ptr<Position> buildMirrored(const Board& board);

// A game of pseudo-random moves near the stones, Black moving first, Black
// never on a forbidden square, stopping before any five stands. About half of
// the moves are threat moves, so that fours, threes and forbidden points
// appear. `moves` receives the moves played.
struct Game {
  int width = 15, height = 15;
  Colour black = Colour::X;
  std::vector<Move> moves;
};
Game randomGame(int width, int height, Colour black, int stones, uint32_t seed);
// The game replayed, or replayed with X and O exchanged.
std::unique_ptr<Position> replay(const Game& game, bool mirrored = false);

// The moves a generator writes for the position.
using Generator = MoveEntry* (*)(const Position&, MoveEntry*);
std::vector<Move> generate(Generator generator, const Position& pos);

// The entries of a threat list that satisfy pred, in list order.
template <class P>
std::vector<Move> entriesWhere(const ThreatList& list, P pred) {
  std::vector<Move> v;
  for (uint32_t i = 0; i < list.count; ++i)
    if (pred(list.entries[i])) v.push_back(list.entries[i]);
  return v;
}

// Everything the readers of a Position show, for exact comparisons.
std::vector<uint64_t> snapshot(const Position& pos);

// The move with X and O exchanged (upper fields kept).
constexpr Move mirrored(Move m) {
  const uint32_t c = colourOf(m);
  return c == COLOUR_X || c == COLOUR_O ? (m & ~COLOUR_MASK) | opposite(c) : m;
}

// Referee parts: whether colour c may play on s (empty, and for Black not
// forbidden unless it makes a five), and the squares where c makes a five.
bool legalFor(const Position& pos, Square s, Colour c);
std::vector<Square> fiveSquares(const Position& pos, Colour c);

// Referee: can the side to move force a five within `plies` plies (1, 3 or 5)?
// It reads only board cells to find fives (exactly five for Black, five or
// more for White) and the Position's classes for Black's forbidden moves.
// With 5 plies the first move must be given.
bool forcesFive(Position& pos, int plies, Square firstMove = 0);

}  // namespace tavlik::test
