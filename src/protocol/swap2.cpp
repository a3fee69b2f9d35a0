#include "protocol/swap2.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "board/position.h"
#include "protocol/engine.h"
#include "protocol/game_record.h"
#include "protocol/parse.h"
#include "protocol/search_request.h"
#include "protocol/xorshift.h"
#include "search/root.h"
#include "search/thread.h"
#include "search/timeman.h"
#include "threats/assess.h"

namespace tavlik {

namespace {

// Balancing searches start at this depth and go one deeper each round.
constexpr int BALANCE_FIRST_DEPTH = 6;
// The balancing step's clock: the time manager's view of the fourth move.
constexpr int BALANCE_PLY = 4;
constexpr int BALANCE_OPENING_BASE = 4;

// The limits of the Swap2 searches: a move request's clock (the game time,
// or the turn limit when no match clock is set) without increment, depth or
// node limit.
SearchLimits swapLimits(const Engine& engine) {
  SearchLimits limits = moveRequestLimits(engine);
  limits.increment = 0;
  limits.depth = 0;
  limits.nodes = 0;
  return limits;
}

// Runs a search that the caller waits for, then takes its move (played on
// the game board by the search) back. Returns the move.
Move searchAndTakeBack(Engine& engine, const Position& root, const SearchLimits& limits) {
  startThinking(engine.search, root, limits, &engine, false);
  engine.waitForSearchFinished();
  const Move m = engine.search.resultMove();
  if (moveKey(m) != 0) takeBack(engine, squareX(m), squareY(m), Colour::X, SendOk::No);
  return m;
}

void sendMove(Engine& engine, Move m) {
  playOwn(engine, squareX(m), squareY(m));
  engine.sendPoint(squareX(m), squareY(m));
}

// Answers a decision that is either "SWAP" or our move.
void answer(Engine& engine, const SearchOutcome& outcome) {
  if (finalReply(outcome) == Swap2Reply::Swap)
    engine.sendText("SWAP");
  else
    sendMove(engine, outcome.move);
}

bool eligible(const Position& pos, Square s) {
  return pos.isEmpty(s) && !(pos.black() == Colour::O && pos.squareClass(s, Colour::O) == CLASS_FORBIDDEN);
}

bool anyEligible(const Position& pos) {
  for (int x = 0; x < pos.width(); ++x)
    for (int y = 0; y < pos.height(); ++y)
      if (eligible(pos, makeSquare(x, y))) return true;
  return false;
}

// One random empty square that Black may play when Black is the opponent.
// The caller makes sure one exists.
Square drawEmptySquare(const Position& pos, XorShift128& rng) {
  while (true) {
    const uint32_t r1 = rng.next();
    const uint32_t r2 = rng.next();
    const Square s = makeSquare(int(r2 % uint32_t(pos.width())), int(r1 % uint32_t(pos.height())));
    if (eligible(pos, s)) return s;
  }
}

// The RootMoves kept by a balancing search: scores within 4000 / depth of the
// target, in order. Empty when the kept lines are not balanced enough.
std::vector<Move> balancedMoves(const std::vector<RootMove>& searched, int depth) {
  const int spread = 4000 / depth;
  std::vector<const RootMove*> kept;
  for (const RootMove& rm : searched)
    if (rm.score >= BALANCE_TARGET - spread && rm.score <= BALANCE_TARGET + spread) kept.push_back(&rm);
  if (kept.empty() || kept.front()->score < BALANCE_LOWEST || kept.back()->score > BALANCE_HIGHEST) return {};
  std::vector<Move> moves;
  for (const RootMove* rm : kept) moves.push_back(rm->move());
  return moves;
}

// The fifth-stone candidates: the root moves for the side to move, filtered
// like a search root when the position is not already decided.
std::vector<Move> balanceCandidates(Engine& engine) {
  Position& pos = *engine.position;
  std::vector<RootMove> rootMoves;
  for (Move m : candidateMoves(pos)) rootMoves.emplace_back(m);
  if (!rootMoves.empty() && assessThreats(pos) == 0) filterRootMoves(pos, rootMoves, &engine);
  std::vector<Move> moves;
  for (const RootMove& rm : rootMoves) moves.push_back(rm.move());
  return moves;
}

// Three stones: answer at once when the search is clear about it, else try
// two trial fourth stones, each with a balancing fifth, before falling back.
void decideThreeStones(Engine& engine) {
  const SearchOutcome outcome = searchAndUndo(engine);
  switch (threeStoneReply(outcome)) {
    case Swap2Reply::Swap: engine.sendText("SWAP"); return;
    case Swap2Reply::PlayMove: sendMove(engine, outcome.move); return;
    case Swap2Reply::TryTrialStones: break;
  }
  // The trial geometry reads the first three stones; placements refused
  // earlier may have left fewer.
  if (engine.position->stoneCount() < 3) {
    answer(engine, outcome);
    return;
  }

  const TrialGeometry geometry = TrialGeometry::of(*engine.position);
  std::vector<Square> tried;
  engine.position->addBoundingBox();
  for (int attempt = 0; attempt < TRIAL_ATTEMPTS; ++attempt) {
    const std::optional<Square> b = drawTrialSquare(*engine.position, geometry, randomGenerator(), tried);
    if (!b) continue;
    const int bx = squareX(*b), by = squareY(*b);
    playOwn(engine, bx, by);
    engine.position->exchangeColours();
    const std::optional<Move> f = findBalancingMove(engine);
    engine.position->exchangeColours();
    takeBack(engine, bx, by, Colour::X, SendOk::No);
    if (f) {
      playOpponent(engine, bx, by);
      playOwn(engine, squareX(*f), squareY(*f));
      engine.sendText(std::to_string(bx) + "," + std::to_string(by) + " " + std::to_string(squareX(*f)) + "," +
                      std::to_string(squareY(*f)));
      return;
    }
  }
  answer(engine, outcome);
}

bool saysDone(const std::string& line) { return line.find("DONE") != std::string::npos; }

}  // namespace

int chebyshev(Square a, Square b) {
  return std::max(std::abs(squareX(a) - squareX(b)), std::abs(squareY(a) - squareY(b)));
}

SearchOutcome searchAndUndo(Engine& engine) {
  engine.position->addBoundingBox();
  const Move m = searchAndTakeBack(engine, *engine.position, swapLimits(engine));
  return {moveKey(m) != 0 ? m : MOVE_NONE, engine.search.resultScore()};
}

Swap2Reply threeStoneReply(const SearchOutcome& outcome) {
  if (outcome.score < SWAP_BELOW) return Swap2Reply::Swap;
  if (outcome.score > PLAY_ABOVE && outcome.move != MOVE_NONE) return Swap2Reply::PlayMove;
  return Swap2Reply::TryTrialStones;
}

// Without a move to play (a five already stands, or the board is full) the
// only answer left is to swap.
Swap2Reply finalReply(const SearchOutcome& outcome) {
  return outcome.score < KEEP_MOVE_FROM || outcome.move == MOVE_NONE ? Swap2Reply::Swap : Swap2Reply::PlayMove;
}

TrialGeometry TrialGeometry::of(const Position& pos) {
  TrialGeometry g;
  g.s1 = squareOf(pos.moveList()[0]);
  g.s2 = squareOf(pos.moveList()[1]);
  g.s3 = squareOf(pos.moveList()[2]);
  g.centre = makeSquare(pos.width() / 2, pos.height() / 2);
  g.reach = std::max({chebyshev(g.s1, g.centre), chebyshev(g.s2, g.centre), chebyshev(g.s3, g.centre)});
  g.d13 = chebyshev(g.s1, g.s3);
  const int d12 = chebyshev(g.s1, g.s2), d32 = chebyshev(g.s3, g.s2);
  g.half = (std::max(d12, d32) + 1) / 2;
  g.rule = g.d13 > 2 ? A : (d12 <= 2 || d32 <= 2) ? B : C;
  return g;
}

bool TrialGeometry::accepts(Square b) const {
  const int d1 = chebyshev(b, s1), d3 = chebyshev(b, s3), dc = chebyshev(b, centre);
  switch (rule) {
    case A: return dc <= reach || (d1 > 2 && d1 >= d13 && d3 <= 2) || (d1 <= 2 && d3 >= d13);
    case B: return d1 <= 2 || d3 <= 2 || dc <= reach;
    case C: return d1 >= 2 && d1 <= half && d3 >= 2 && d3 <= half && dc <= reach;
  }
  return false;
}

std::optional<Square> drawTrialSquare(const Position& pos, const TrialGeometry& geometry, XorShift128& rng,
                                      std::vector<Square>& tried) {
  if (!anyEligible(pos)) return std::nullopt;
  for (int draw = 1; draw <= DRAWS_PER_BATCH; ++draw) {
    const Square b = drawEmptySquare(pos, rng);
    if (draw < DRAWS_PER_BATCH && !geometry.accepts(b)) continue;
    if (std::find(tried.begin(), tried.end(), b) != tried.end() || !pos.inCandidateArea(b)) continue;
    tried.push_back(b);
    return b;
  }
  return std::nullopt;
}

std::optional<Move> findBalancingMove(Engine& engine) {
  std::vector<Move> candidates = balanceCandidates(engine);
  if (candidates.empty()) return std::nullopt;

  auto board = std::make_unique<Position>(engine.position->width(), engine.position->height());
  SearchLimits limits = swapLimits(engine);
  limits.searchMoves = candidates;
  TimeManager clock;
  clock.initTime(limits, BALANCE_PLY, BALANCE_OPENING_BASE);
  const int budget = clock.maximumTime / 2 - 10;

  bool searched = false;
  for (int depth = BALANCE_FIRST_DEPTH; !candidates.empty(); ++depth) {
    const int spent = clock.elapsed(now());
    if (spent >= budget) break;
    limits.multiPv = candidates.size();
    limits.depth = depth;
    // A search stops at the end of the budget too, so that the decision
    // keeps to the turn limit; its unfinished lines then fail the balance.
    limits.moveTime = budget - spent;
    limits.startTime = now();
    board->copyFrom(*engine.position);
    board->addBoundingBox();
    board->setSideToMove(Colour::X);
    searchAndTakeBack(engine, *board, limits);
    searched = true;
    candidates = balancedMoves(engine.search.resultMoves(), depth);
    if (candidates.empty()) return std::nullopt;
    limits.searchMoves = candidates;
  }

  // Without any search there are no scores to choose by.
  const std::vector<RootMove>& last = engine.search.resultMoves();
  if (!searched || last.empty()) return std::nullopt;
  const auto closest = std::min_element(last.begin(), last.end(), [](const RootMove& a, const RootMove& b) {
    return std::abs(a.score - BALANCE_TARGET) < std::abs(b.score - BALANCE_TARGET);
  });
  if (moveKey(closest->move()) == 0) return std::nullopt;
  return closest->move();
}

std::string openingText(std::string_view opening, int width, int height) {
  std::string text;
  size_t i = 0;
  while (i < opening.size()) {
    const char letter = opening[i++];
    if (!std::isalpha(static_cast<unsigned char>(letter))) break;
    const int y = std::tolower(static_cast<unsigned char>(letter)) - 'a';
    int number = 0, digits = 0;
    while (i < opening.size() && digits < 2 && std::isdigit(static_cast<unsigned char>(opening[i]))) {
      number = number * 10 + (opening[i++] - '0');
      ++digits;
    }
    if (y >= height || number < 1 || number - 1 >= width) break;
    text += std::to_string(width - number) + "," + std::to_string(y) + " ";
  }
  return trimBlanks(text);
}

void proposeOpening(Engine& engine) {
  const uint32_t pick = randomGenerator().next() % uint32_t(std::size(OPENINGS));
  engine.sendText(openingText(OPENINGS[pick], engine.position->width(), engine.position->height()));
}

bool handleSwap2Board(Engine& engine) {
  int stones = 0;
  std::string line;
  while (true) {
    if (!engine.readLine(line)) {
      engine.position->setOpeningCount(engine.position->stoneCount());
      return false;
    }
    if (saysDone(line)) break;
    const std::vector<int64_t> n = parseNumberList(line);
    if (n.size() != 2) {
      engine.sendText("ERROR x,y or DONE expected after SWAP2BOARD");
      engine.position->setOpeningCount(engine.position->stoneCount());
      resetGameMemory(engine);
      return true;
    }
    if (stones == 0) selectBlack(engine, Colour::O);
    if (engine.position->stoneCount() % 2 == 1)
      playOwn(engine, n[0], n[1]);
    else
      playOpponent(engine, n[0], n[1]);
    ++stones;
  }

  resetGameMemory(engine);
  switch (stones) {
    case 0:
      selectBlack(engine, Colour::X);
      engine.position->setOpeningCount(engine.position->stoneCount());
      proposeOpening(engine);
      break;
    case 3: decideThreeStones(engine); break;
    case 5: answer(engine, searchAndUndo(engine)); break;
    default: break;
  }
  return true;
}

}  // namespace tavlik
