/*
 * Supplies positions for the threat tests and an independent judge of forced wins. Positions come
 * from drawings or from seeded games, either of which can be built with the colours exchanged, and
 * they can be flattened into lists of numbers or moves for comparison. The judge finds fives by
 * counting stones on the board and searches every relevant move and reply, relying on the
 * position's classes only for forbidden squares. Its searches play moves on the caller's position
 * and undo them before returning.
 */
#include "threats/threat_test_support.h"

#include "movegen/generators.h"
#include "support/board_fixture.h"
#include "threats/threat_reading.h"

namespace tavlik::test {
using test::boardFromText, test::usePatternTables;

namespace {

std::string swapColours(std::string_view drawing) {
  std::string text(drawing);
  // Both letters are handled in one pass; two successive replacements would leave all stones in
  // one colour.
  for (char& c : text) c = c == 'X' ? 'O' : c == 'O' ? 'X' : c;
  return text;
}

bool fiveStands(const Position& pos) {
  return pos.classCount(Colour::X, CLASS_FIVE) + pos.classCount(Colour::O, CLASS_FIVE) > 0;
}

}  // namespace

std::unique_ptr<Position> build(const Board& board) {
  return boardFromText(board.drawing, {.black = board.black, .toMove = board.toMove});
}

std::unique_ptr<Position> buildMirrored(const Board& board) {
  return boardFromText(swapColours(board.drawing), {.black = opponent(board.black), .toMove = opponent(board.toMove)});
}

// The same arguments give the same game. It may hold fewer than `stones` moves, since it stops
// when no square is left to choose or a five appears.
Game randomGame(int width, int height, Colour black, int stones, uint32_t seed) {
  Game game{width, height, black, {}};
  auto pos = replay(game);
  uint32_t rng = seed * 2654435761u + 12345u;
  const auto next = [&rng](uint32_t n) {
    rng = rng * 1664525u + 1013904223u;
    // The low bits of such a generator are poor: both constants are odd, so the lowest bit just
    // alternates and next(2) would too without the shift.
    return (rng >> 8) % n;
  };
  // The buffer is static and shared by all calls; the squares are copied out before it is filled
  // again.
  static MoveEntry moves[MAX_GENERATED_MOVES];
  while (int(game.moves.size()) < stones) {
    const Colour mover = pos->sideToMove(), opp = opponent(mover);
    // Playable squares that do not end the game (never a five); a block when
    // the opponent has a five-point, else a threat move about half the time.
    std::vector<Square> choices;
    const auto offer = [&](Square s) {
      const int cls = pos->squareClass(s, mover);
      const bool forbidden = pos->blackToMove() && cls == CLASS_FORBIDDEN;
      if (pos->isEmpty(s) && cls != CLASS_FIVE_POINT && !forbidden) choices.push_back(s);
    };
    // A five-point the mover may not use, such as one forbidden to Black, is not offered. If that
    // leaves nothing, the choice falls through to the steps below.
    if (pos->classCount(opp, CLASS_FIVE_POINT) > 0) {
      for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
          if (pos->squareClass(makeSquare(x, y), opp) == CLASS_FIVE_POINT) offer(makeSquare(x, y));
    }
    if (choices.empty() && next(2) == 0) {
      for (MoveEntry *m = moves, *end = generateThreats(*pos, moves); m != end; ++m) offer(squareOf(m->move));
    }
    // Reached when the draw went against threats and also when no threat move was acceptable.
    if (choices.empty()) {
      for (MoveEntry *m = moves, *end = generateQuietsUnfiltered(*pos, mover, moves); m != end; ++m)
        offer(squareOf(m->move));
    }
    if (choices.empty()) break;
    const Move m = makeMove(choices[next(uint32_t(choices.size()))], pos->sideToMove());
    pos->makeMove(m);
    // The move that completes a five is not recorded, so a replayed game stops before it.
    if (fiveStands(*pos)) break;
    game.moves.push_back(m);
  }
  return game;
}

std::unique_ptr<Position> replay(const Game& game, bool mirrored) {
  usePatternTables();
  auto pos = std::make_unique<Position>(game.width, game.height);
  const Colour black = mirrored ? opponent(game.black) : game.black;
  pos->reset(black);
  pos->setSideToMove(black);
  // The `test::` is needed because the parameter `mirrored` hides the function of that name.
  for (Move m : game.moves) pos->makeMove(mirrored ? test::mirrored(m) : m);
  return pos;
}

std::vector<Move> generate(Generator generator, const Position& pos) {
  // The result is a copy in generator order, so a later call may overwrite the static buffer.
  static MoveEntry moves[MAX_GENERATED_MOVES];
  std::vector<Move> list;
  for (MoveEntry *m = moves, *end = generator(pos, moves); m != end; ++m) list.push_back(m->move);
  return list;
}

// Values are pushed in a fixed order, so two snapshots of boards of the same size can be compared
// element by element.
std::vector<uint64_t> snapshot(const Position& pos) {
  std::vector<uint64_t> v;
  v.push_back(uint64_t(index(pos.sideToMove())));
  v.push_back(pos.stoneCount());
  v.push_back(uint64_t(pos.ply()));
  v.push_back(pos.key());
  v.push_back(uint64_t(index(pos.black())));
  for (int x = 0; x < pos.width(); ++x) {
    v.push_back(pos.emptyRow(x));
    for (int y = 0; y < pos.height(); ++y) {
      const Square s = makeSquare(x, y);
      v.push_back(pos.cell(s));
      v.push_back(pos.classPairAt(s));
      for (int d = 0; d < DIRECTIONS; ++d) {
        v.push_back(pos.entry(s, d));
        v.push_back(pos.window(s, d));
      }
    }
  }
  const StateRecord& st = pos.state();
  for (uint32_t row : st.candidate) v.push_back(row);
  for (int c = 0; c < 2; ++c) {
    // Going through int64_t extends the sign: a count of -1 becomes 2^64 - 1.
    for (int16_t n : st.classCount[c]) v.push_back(uint64_t(int64_t(n)));
    v.push_back(st.canFour[c]);
    v.push_back(st.threats[c].count);
    // Only the first `count` entries are in use, so leftovers behind them do not make two
    // snapshots differ.
    for (uint32_t i = 0; i < st.threats[c].count; ++i) v.push_back(st.threats[c].entries[i]);
  }
  v.push_back(uint64_t(int64_t(st.score)));
  return v;
}

// ---------------------------------------------------------------------------
// Referee.

namespace {

// Length of the run of the colour's stones through s along d, s counted as one.
int runThrough(const Position& pos, Square s, int d, Colour colour) {
  // s is counted whatever it holds. With stones at x = 3, 4 and 6 on a row and s at x = 5, the run
  // is 1 + 2 + 1 = 4.
  int run = 1;
  for (int sense = -1; sense <= 1; sense += 2) {
    for (int i = 1;; ++i) {
      const int q = squareAlong(pos, s, d, sense * i);
      if (q < 0 || pos.cell(Square(q)) != bitsOf(colour)) break;
      ++run;
    }
  }
  return run;
}

// Black needs exactly five, White five or more. On FORBIDDEN_FIVE_POINT, (4, 5) joins X's 3 + 2
// stones into a run of six, no five for Black, while O's four stones on the column make five.
bool makesFive(const Position& pos, Square s, Colour c) {
  const bool black = pos.black() == c;
  for (int d = 0; d < DIRECTIONS; ++d) {
    const int run = runThrough(pos, s, d, c);
    if (black ? run == 5 : run >= 5) return true;
  }
  return false;
}

// Empty squares within five cells along a line of some stone (the only ones
// whose stones can touch the windows of the stones already placed), plus one
// square beyond them if there is any (all of those are alike).
std::vector<Square> relevantSquares(const Position& pos) {
  std::vector<Square> near, far;
  for (int x = 0; x < pos.width(); ++x) {
    for (int y = 0; y < pos.height(); ++y) {
      const Square s = makeSquare(x, y);
      if (!pos.isEmpty(s)) continue;
      bool close = false;
      for (int d = 0; d < DIRECTIONS && !close; ++d)
        for (int i = -5; i <= 5 && !close; ++i) {
          // The square itself is skipped. The walk does not stop at stones or blocks in between,
          // so it may keep more squares than needed.
          const int q = i == 0 ? -1 : squareAlong(pos, s, d, i);
          close = q >= 0 && (pos.cell(Square(q)) == COLOUR_X || pos.cell(Square(q)) == COLOUR_O);
        }
      (close ? near : far).push_back(s);
    }
  }
  // The one distant square stands for every move that leaves the fight alone. On an empty board it
  // is the whole list.
  if (!far.empty()) near.push_back(far.front());
  return near;
}

}  // namespace

bool legalFor(const Position& pos, Square s, Colour c) {
  if (!pos.isEmpty(s)) return false;
  // The five is tested first because it makes a square legal for Black even if its class is
  // forbidden.
  return pos.black() != c || makesFive(pos, s, c) || pos.squareClass(s, c) != CLASS_FORBIDDEN;
}

std::vector<Square> fiveSquares(const Position& pos, Colour c) {
  std::vector<Square> fives;
  for (Square s : relevantSquares(pos))
    if (pos.isEmpty(s) && makesFive(pos, s, c)) fives.push_back(s);
  return fives;
}

namespace {

// Wins by a five at once, or by a move after which the opponent has no five and cannot stop the
// next one. Two five squares are enough because one reply fills only one of them; a single one is
// enough if the opponent may not play there.
bool winsWithinThree(Position& pos) {
  const Colour a = pos.sideToMove(), d = opponent(a);
  if (!fiveSquares(pos, a).empty()) return true;
  for (Square s : relevantSquares(pos)) {
    if (!legalFor(pos, s, a)) continue;
    const Move m = makeMove(s, a);
    pos.makeMove(m);
    const std::vector<Square> fives = fiveSquares(pos, a);
    const bool wins =
        fiveSquares(pos, d).empty() && (fives.size() >= 2 || (fives.size() == 1 && !legalFor(pos, fives[0], d)));
    pos.undoMove();
    if (wins) return true;
  }
  return false;
}

}  // namespace

// firstMove matters only in the five-ply search; with 1 or 3 plies the judge finds the moves
// itself.
bool forcesFive(Position& pos, int plies, Square firstMove) {
  const Colour a = pos.sideToMove(), d = opponent(a);
  if (plies == 1) return !fiveSquares(pos, a).empty();
  if (plies == 3) return winsWithinThree(pos);
  if (winsWithinThree(pos)) return true;
  if (!legalFor(pos, firstMove, a)) return false;
  const Move first = makeMove(firstMove, a);
  pos.makeMove(first);
  // `holds` means the defender survives: by a five of its own now, or by a reply after which the
  // attacker no longer wins within three plies.
  bool holds = !fiveSquares(pos, d).empty();
  for (Square r : relevantSquares(pos)) {
    if (holds) break;
    if (!legalFor(pos, r, d)) continue;
    const Move reply = makeMove(r, d);
    pos.makeMove(reply);
    holds = !winsWithinThree(pos);
    pos.undoMove();
  }
  pos.undoMove();
  return !holds;
}

}  // namespace tavlik::test
