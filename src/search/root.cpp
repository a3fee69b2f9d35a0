/*
 * Prepares the root of a search: startThinking waits out the previous search, copies the position
 * into every thread, builds the root move list on the main thread's copy, gives each thread its
 * own copy of the list and starts the main thread last. The list comes from the generators, is cut
 * by the limits and then by filterRootMoves, which scores moves by making and undoing them.
 * checkFourWins relies on those scores, because it looks for replies only to moves standing at
 * VALUE_DRAW. The functions that make moves here undo them before returning.
 */
#include "search/root.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <set>
#include <span>

#include "database/database.h"
#include "movegen/generators.h"
#include "search/listener.h"
#include "search/thread.h"
#include "search/tuning.h"
#include "threats/assess.h"
#include "threats/vcf.h"

namespace tavlik {

namespace {

bool fiveStands(const Position& pos) {
  return pos.classCount(Colour::X, CLASS_FIVE) + pos.classCount(Colour::O, CLASS_FIVE) > 0;
}

// Whether the opponent holds a winning class (8, 9 or 10) above every winning
// class the mover holds.
bool moverNeedsQuiets(const Position& pos) {
  const Colour us = pos.sideToMove(), them = opponent(us);
  bool moverHasWin = false;
  for (int cls = CLASS_WIN_FOUR; cls <= CLASS_FIVE; ++cls) moverHasWin |= pos.classCount(us, cls) > 0;
  // A mover without a winning class also gets quiet moves, whatever the opponent holds.
  if (!moverHasWin) return true;
  // Walking down from the highest class, the first one held by either side decides, and the mover
  // is asked first, so a tie counts for the mover. Mover 8 against opponent 9 gives true; 9
  // against 9 gives false.
  for (int cls = CLASS_FIVE; cls >= CLASS_WIN_FOUR; --cls) {
    if (pos.classCount(us, cls) > 0) return false;
    if (pos.classCount(them, cls) > 0) return true;
  }
  return false;
}

// Duplicates are judged by square alone and the first entry wins, so the generators' order
// survives and a square listed as a threat keeps that entry when the quiet moves repeat it.
std::vector<Move> withoutDuplicates(const MoveEntry* first, const MoveEntry* last) {
  std::bitset<SQUARE_SPACE> seen;
  std::vector<Move> moves;
  for (const MoveEntry* e = first; e != last; ++e) {
    const Square s = squareOf(e->move);
    if (seen[s]) continue;
    seen[s] = true;
    moves.push_back(e->move);
  }
  return moves;
}

// Every candidate square, Black's forbidden squares filtered out unless that
// would leave nothing. On an empty board: the centre, then, so that a blocked
// centre still leaves a move, every other square nearest the centre first.
std::vector<Move> fallbackMoves(const Position& pos) {
  std::vector<Move> moves;
  const Colour colour = pos.sideToMove();
  if (pos.stoneCount() == 0) {
    const int cx = pos.width() / 2, cy = pos.height() / 2;
    for (int x = 0; x < pos.width(); ++x)
      for (int y = 0; y < pos.height(); ++y) moves.push_back(makeMove(makeSquare(x, y), colour));
    // Distance is the larger of the two axis offsets, so moves come in square rings: on a 15x15
    // board (7,7) is first, then its eight neighbours. The stable sort keeps column order within a
    // ring.
    std::stable_sort(moves.begin(), moves.end(), [&](Move a, Move b) {
      auto distance = [&](Move m) { return std::max(std::abs(squareX(m) - cx), std::abs(squareY(m) - cy)); };
      return distance(a) < distance(b);
    });
    return moves;
  }
  for (int x = 0; x < pos.width(); ++x)
    for (int y = 0; y < pos.height(); ++y) {
      const Square s = makeSquare(x, y);
      if (pos.isEmpty(s) && pos.inCandidateArea(s)) moves.push_back(makeMove(s, colour));
    }
  if (pos.blackToMove()) {
    const size_t forbidden = size_t(forbiddenTotal(pos));
    if (moves.size() != forbidden)
      std::erase_if(moves, [&](Move m) { return pos.squareClass(squareOf(m), colour) == CLASS_FORBIDDEN; });
  }
  return moves;
}

// Exclusion outranks the search-move list: a square named in both is dropped. An empty search-move
// list means no restriction.
void applyLimits(std::vector<Move>& moves, const SearchLimits& limits) {
  std::erase_if(moves, [&](Move m) {
    const Square s = squareOf(m);
    if (std::find(limits.excludedSquares.begin(), limits.excludedSquares.end(), s) != limits.excludedSquares.end())
      return true;
    if (limits.searchMoves.empty()) return false;
    return std::none_of(limits.searchMoves.begin(), limits.searchMoves.end(),
                        [&](Move w) { return sameMove(w, m); });
  });
}

}  // namespace

std::vector<Move> candidateMoves(Position& pos) {
  if (fiveStands(pos)) return {};
  // The buffer is reused by each call on the same thread; the moves leave it as a fresh vector, so
  // no result points into it. It has twice the room because quiet moves are appended behind the
  // threats.
  static thread_local MoveEntry buffer[MAX_GENERATED_MOVES * 2];
  MoveEntry* end;
  if (mustDefend(pos)) {
    end = generateDefences(pos, buffer);
  } else {
    end = generateThreats(pos, buffer);
    if (moverNeedsQuiets(pos)) {
      if (pos.blackToMove())
        end = generateQuiets(pos, end);
      else if (!forbiddenPointWin(pos))
        end = generateQuietsUnfiltered(pos, pos.sideToMove(), end);
    }
  }
  return withoutDuplicates(buffer, end);
}

std::vector<RootMove> generateRootMoves(Position& pos, const SearchLimits& limits) {
  std::vector<Move> moves = candidateMoves(pos);
  applyLimits(moves, limits);
  // Without excluded squares an empty list stays empty. The wider list goes through the same
  // limits again, so an excluded square cannot return this way, and the result may still be empty.
  if (moves.empty() && !limits.excludedSquares.empty()) {
    std::vector<Move> wider = fallbackMoves(pos);
    std::vector<MoveEntry> entries;
    for (Move m : wider) entries.push_back({m, 0});
    moves = withoutDuplicates(entries.data(), entries.data() + entries.size());
    applyLimits(moves, limits);
  }
  std::vector<RootMove> rootMoves;
  rootMoves.reserve(moves.size());
  for (Move m : moves) rootMoves.emplace_back(m);
  return rootMoves;
}

void filterRootMoves(Position& pos, std::vector<RootMove>& moves, SearchListener* listener) {
  if (moves.empty()) return;
  std::set<std::vector<uint8_t>> seen;
  int best = -VALUE_INFINITE;
  OpeningDatabase* db = listener ? listener->activeDatabase() : nullptr;

  for (RootMove& rm : moves) {
    const Move m = rm.move();
    pos.makeMove(m);
    DatabaseRecord key =
        canonicalKey(std::span<const uint32_t>(pos.moveList(), pos.stoneCount()), pos.width(), pos.height());
    const int keyBytes = 2 + key.keyLength();
    std::vector<uint8_t> keyOnly(key.bytes.begin(), key.bytes.begin() + keyBytes);
    // The key is taken after the move, so two moves match when they lead to the same canonical
    // position. The later one skips scoring and leaves `best` alone, but the move must still be
    // undone before continuing.
    if (!seen.insert(std::move(keyOnly)).second) {
      rm.duplicate = true;
      pos.undoMove();
      continue;
    }
    const int h = assessThreats(pos);
    // The sign flips because the assessment is for the side now to move. With h = -3 the
    // opponent's value is 3 - 32001 = -31998, so the move scores 31998; undecided moves get 0.
    rm.score = h ? -valueFromThreat(h, 0) : VALUE_DRAW;  // h is the opponent's
    if (rm.score <= 0 && db) {
      const DatabaseValue stored = queryDatabase(*db, key);
      const int e = -int(stored.score);
      if (stored.label == LABEL_LOSS) rm.score = std::min(rm.score, e);
      if (stored.label == LABEL_WIN) rm.score = std::max(rm.score, e);
    }
    pos.undoMove();
    best = std::max(best, rm.score);
  }

  // With best = 31998 only moves of that score stay; with best = 0 the negative ones go. When best
  // is below 0 the list is kept whole, duplicates included, so that there is still something to
  // search.
  if (best >= 0) std::erase_if(moves, [&](const RootMove& rm) { return rm.score < best || rm.duplicate; });
}

void checkFourWins(Position& pos, std::vector<RootMove>& moves, RootMove& fourWin, const SearchLimits& limits,
                   const VcfTimer& timer) {
  fourWin = RootMove();
  if (moves.size() < 2 || assessThreats(pos) != 0) return;

  // Moves after which the opponent wins by fours lose, when another does not.
  int best = -VALUE_INFINITE;
  for (RootMove& rm : moves) {
    // Only undecided moves are tried. Each starts with a full budget, while the timer is shared by
    // all of them. A reply win with h = 5 turns the score from 0 into -31996.
    if (rm.score == VALUE_DRAW) {
      pos.makeMove(rm.move());
      int budget = ROOT_REPLY_VCF_BUDGET;
      if (const int h = findVcf(pos, VCF_LINE_FOURS, budget, nullptr, &timer)) rm.score = -valueFromThreat(h, 0);
      pos.undoMove();
    }
    best = std::max(best, rm.score);
  }
  if (best >= 0) std::erase_if(moves, [&](const RootMove& rm) { return rm.score < best; });

  // The mover's own win by fours: its first four alone is searched.
  if (limits.multiPv != 1 || moves.size() < 2) return;
  VcfLine line;
  int budget = ROOT_VCF_BUDGET;
  const int h = findVcf(pos, VCF_LINE_FOURS, budget, &line, &timer);
  if (h <= 0) return;
  const Colour us = pos.sideToMove();
  const auto first = std::find(moves.begin(), moves.end(), makeMove(line.squares[0], us));
  if (first == moves.end()) return;
  fourWin = RootMove(first->move());
  // Squares alternate from the mover's first four: odd indices are the opponent's replies, even
  // ones the mover's. With 3 fours, indices 1 to 5 are appended and pvLength ends at 6.
  for (int i = 1; i < 2 * line.fours; ++i)
    fourWin.pv[fourWin.pvLength++] = makeMove(line.squares[i], i % 2 ? opponent(us) : us);
  fourWin.score = valueFromThreat(h, 1);
  moves = {RootMove(first->move())};
}

void startThinking(SearchContext& context, const Position& root, const SearchLimits& limits,
                   SearchListener* listener, bool reportMove) {
  ThreadPool& threads = context.threads;
  MainThread* main = threads.main();
  // This wait has to come first: everything below overwrites the positions, limits and root moves
  // of the threads. The stop flag is likewise cleared only once the earlier search has ended.
  main->waitForSearchFinished();
  main->callsCnt = CHECK_TIME_INTERVAL;
  main->listener = listener;
  main->reportMove = reportMove;
  threads.stop.exchange(false);
  context.limits = limits;

  for (size_t i = 0; i < threads.size(); ++i) {
    SearchThread& t = threads[i];
    // A thread's position is reallocated only when the board size changes; otherwise the existing
    // object is overwritten.
    if (t.rootPos->width() != root.width() || t.rootPos->height() != root.height())
      t.rootPos = std::make_unique<Position>(root.width(), root.height());
    t.rootPos->copyFrom(root);
  }

  Position& pos = *main->rootPos;
  std::vector<RootMove> rootMoves = generateRootMoves(pos, context.limits);
  // Filtering is skipped when the threat assessment already decides the root; the moves then keep
  // their initial score of -VALUE_INFINITE.
  if (!rootMoves.empty() && assessThreats(pos) == 0) filterRootMoves(pos, rootMoves, listener);

  for (size_t i = 0; i < threads.size(); ++i) {
    SearchThread& t = threads[i];
    t.selDepth = t.rootDepth = t.completedDepth = 0;
    t.rootMoves = rootMoves;
    t.publishNodes();
  }
  main->startSearching();
}

}  // namespace tavlik
