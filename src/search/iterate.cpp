// The main thread's search (set up, helpers, iterative deepening, result,
// report), the iterative-deepening driver every thread runs, and the reports.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "search/record_search.h"
#include "search/listener.h"
#include "search/root.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/tt.h"
#include "search/tuning.h"
#include "threats/assess.h"

namespace tavlik {

namespace {

// The line of root move `rm` as it stands: the score and depth of its latest
// finished search, or of the one before when the latest failed low; none when
// it has never been searched.
bool lineOf(const RootMove& rm, PvLine& line) {
  if (rm.score != -VALUE_INFINITE) {
    line.depth = rm.scoreDepth;
    line.score = rm.score;
  } else if (rm.previousScore != -VALUE_INFINITE) {
    line.depth = rm.previousDepth;
    line.score = rm.previousScore;
  } else {
    return false;
  }
  return line.depth > 0;
}

SearchReport makeReport(const SearchThread& thread, int depth, int alpha, int beta) {
  const MainThread& main = *thread.context.threads.main();
  SearchReport report;
  report.selDepth = thread.selDepth;
  report.multiPvCount = int(std::min(thread.context.limits.multiPv, thread.rootMoves.size()));
  report.nodes = thread.context.threads.nodesSearched();
  report.elapsed = std::max<int64_t>(now() - main.time.startTime + 1, 1);
  report.boardWidth = thread.rootPos->width();
  for (int i = 0; i < report.multiPvCount; ++i) {
    const RootMove& rm = thread.rootMoves[size_t(i)];
    PvLine line;
    line.multiPv = i + 1;
    if (!lineOf(rm, line)) continue;
    // Only the line being searched can end outside its aspiration window.
    if (size_t(i) == thread.pvIdx && line.depth == depth && rm.score == line.score)
      line.bound = line.score >= beta ? PvLine::LOWER : line.score <= alpha ? PvLine::UPPER : PvLine::EXACT;
    line.pv.assign(rm.pv, rm.pv + rm.pvLength);
    report.lines.push_back(std::move(line));
  }
  if (!thread.rootMoves.empty()) report.best = thread.rootMoves[0].move();
  return report;
}

// Whether a helper thread skips this iteration depth: each helper follows its
// own pattern of skipped depths, so that the threads spread over several
// depths rather than all searching the same tree.
bool skipsDepth(size_t threadIndex, int depth) {
  if (threadIndex == 0) return false;
  const size_t i = (threadIndex - 1) % HELPER_SKIP_PATTERNS;
  return ((depth + HELPER_SKIP_PHASE[i]) / HELPER_SKIP_SIZE[i]) % 2 != 0;
}

}  // namespace

void MainThread::checkTime() {
  const TimeCheck check = tavlik::checkTime(context.limits, time, time.elapsed(now()), context.threads.nodesSearched());
  callsCnt = check.callsCnt;
  if (check.stop) context.threads.requestStop();
}

// A helper that proved a faster win than the main thread found gives its
// move instead. Other helper results are not adopted: a helper searches other
// iteration depths than the main thread, and this engine's scores swing
// between odd and even depths, so comparing scores across threads would pick
// by depth parity rather than by quality.
void MainThread::adoptHelperResult() {
  const RootMove* chosen = nullptr;
  for (size_t i = 1; i < context.threads.size(); ++i) {
    const SearchThread& helper = context.threads[i];
    const RootMove& r = helper.completedBest;
    if (helper.completedDepth == 0 || moveKey(r.move()) == 0 || !isWin(r.score)) continue;
    if (r.score > rootMoves[0].score && (!chosen || r.score > chosen->score)) chosen = &r;
  }
  if (!chosen) return;
  const auto it = std::find(rootMoves.begin(), rootMoves.end(), chosen->move());
  if (it == rootMoves.end()) return;
  std::rotate(rootMoves.begin(), it, it + 1);
  rootMoves[0] = *chosen;
}

// The only move needs no choosing, but its score is what the front end shows:
// a timed search spends a small share of its time on it (or less when the
// result is proven first); analysis searches it like any position.
bool MainThread::onlyMoveSearchedEnough() const {
  const SearchLimits& limits = context.limits;
  if (limits.fixedBudget()) return false;
  return time.elapsed(now()) >= int(time.optimumTime * ONLY_MOVE_TIME_SHARE);
}

// The share of the move's time the searches for wins by fours may take before
// the root search; no limit for a search by depth, nodes or without end.
VcfTimer MainThread::fourWinTimer() const {
  const SearchLimits& limits = context.limits;
  if (limits.fixedBudget() && !limits.moveTime) return {&now, INT64_MAX};
  const int planned = limits.moveTime ? int(limits.moveTime) : time.optimumTime;
  return {&now, time.startTime + std::max(1, int(planned * ROOT_VCF_TIME_SHARE))};
}

void MainThread::search() {
  if (listener) listener->searchStarted();
  for (size_t i = 0; i < context.threads.size(); ++i) context.threads[i].stats->clear();
  previousSearchScore = VALUE_INFINITE;
  previousTimeReduction = 1.0;
  fourWin = RootMove();

  SearchLimits& limits = context.limits;
  Position& pos = *rootPos;
  const int stones = int(pos.stoneCount());
  limits.movesToGo = movesToGoFor(limits.boardArea - stones);
  time.initTime(limits, stones, 0);

  if (rootMoves.empty()) {
    RootMove placeholder(MOVE_NONE);
    const int h = assessThreats(pos);
    placeholder.score = h ? valueFromThreat(h, 0) : VALUE_DRAW;
    rootMoves.push_back(placeholder);
  } else {
    checkFourWins(pos, rootMoves, fourWin, limits, fourWinTimer());
    for (size_t i = 1; i < context.threads.size(); ++i) context.threads[i].rootMoves = rootMoves;
    tt.newSearch();
    for (size_t i = 1; i < context.threads.size(); ++i) context.threads[i].startSearching();
    iterativeDeepening();
  }

  // Infinite analysis answers only when stopped; the helpers may still be
  // searching, so wait without taking their core.
  while (!context.threads.stopRequested() && limits.infinite)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  context.threads.requestStop();
  for (size_t i = 1; i < context.threads.size(); ++i) context.threads[i].waitForSearchFinished();
  publishNodes();

  if (limits.multiPv == 1 && !limits.depth) adoptHelperResult();
  if (fourWin.move() && sameMove(rootMoves[0].move(), fourWin.move()) && !isWin(rootMoves[0].score)) {
    const int depth = std::max(rootMoves[0].scoreDepth, 1);
    rootMoves[0] = fourWin;
    rootMoves[0].scoreDepth = depth;
  }
  previousSearchScore = rootMoves[0].score;
  const Move m = rootMoves[0].move();

  if (!listener) return;
  if (moveKey(m) == 0) {
    listener->searchFinished();
    return;
  }
  const SearchReport report = makeReport(*this, completedDepth, -VALUE_INFINITE, VALUE_INFINITE);
  listener->searchResult({m, previousSearchScore, rootDepth, reportMove}, report);
  if (OpeningDatabase* db = listener->activeDatabase()) recordSearch(*db, *this, limits.multiPv);
}

void MainThread::reportIteration(int depth, int alpha, int beta) {
  if (!listener || !listener->iterationReportsWanted()) return;
  SearchReport report = makeReport(*this, depth, alpha, beta);
  for (const RootMove& rm : rootMoves)
    if (rm.lastValue < -VALUE_PROVEN) report.losing.push_back(rm.move());
  listener->iterationReport(report);
}

void SearchThread::search() {
  iterativeDeepening();
  publishNodes();
}

void SearchThread::iterativeDeepening() {
  StackEntry stack[STACK_SIZE + 3] = {};
  StackEntry* ss = stack + STACK_SENTINELS;
  for (int i = 0; i < MAX_PLY; ++i) ss[i].ply = i + 1;
  for (int i = -STACK_SENTINELS; i < 0; ++i) ss[i].staticEval = 0;
  Move pv[MAX_PLY + 1];
  ss->pv = pv;

  MainThread* main = isMain() ? static_cast<MainThread*>(this) : nullptr;
  ThreadPool& threads = context.threads;
  const SearchLimits& limits = context.limits;
  completedDepth = 0;
  completedBest = RootMove();
  if (main) {
    main->failedLow = false;
    main->bestMoveChanges = 0;
  }

  Position& pos = *rootPos;
  const size_t multiPv = std::min(limits.multiPv, rootMoves.size());
  const int maxDepth = std::max(pos.width() * pos.height() - int(pos.stoneCount()) - 1, 1);
  double timeReduction = 1.0;
  int bestValue = -VALUE_INFINITE;
  int lastBestMoveDepth = 0;
  Move lastBestMove = MOVE_NONE;
  int alpha = -VALUE_INFINITE, beta = VALUE_INFINITE, delta = -VALUE_INFINITE;

  while (++rootDepth <= MAX_PLY - 1 && !threads.stopRequested() && rootDepth <= maxDepth &&
         !(main && limits.depth && rootDepth > limits.depth)) {
    if (skipsDepth(idx, rootDepth)) continue;
    if (main) {
      main->bestMoveChanges *= BEST_MOVE_CHANGE_DECAY;
      main->failedLow = false;
    }
    for (RootMove& rm : rootMoves) {
      rm.previousScore = rm.score;
      rm.previousDepth = rm.scoreDepth;
    }
    alpha = -VALUE_INFINITE;
    beta = VALUE_INFINITE;
    delta = -VALUE_INFINITE;

    for (pvIdx = 0; pvIdx < multiPv && !threads.stopRequested(); ++pvIdx) {
      if (rootDepth >= ASPIRATION_DEPTH) {
        const int p = rootMoves[pvIdx].previousScore;
        delta = std::abs(p) / ASPIRATION_DIVISOR + ASPIRATION_BASE;
        alpha = std::max(p - delta, -VALUE_INFINITE);
        beta = std::min(p + delta, VALUE_INFINITE);
      }
      while (true) {
        pv[0] = MOVE_NONE;
        bestValue = searchPV(*this, pos, ss, alpha, beta, rootDepth);
        stableSortRootMoves(rootMoves.begin() + pvIdx, rootMoves.end());
        if (threads.stopRequested()) break;
        if (bestValue <= alpha) {
          beta = (alpha + beta) / 2;
          alpha = std::max(bestValue - delta, -VALUE_INFINITE);
          if (main) main->failedLow = true;
        } else if (bestValue >= beta) {
          alpha = (alpha + beta) / 2;
          beta = std::min(bestValue + delta, VALUE_INFINITE);
        } else {
          break;
        }
        delta += delta / ASPIRATION_GROWTH_DIVISOR + ASPIRATION_GROWTH;
      }
      stableSortRootMoves(rootMoves.begin(), rootMoves.begin() + pvIdx + 1);
    }

    if (!threads.stopRequested()) {
      completedDepth = rootDepth;
      completedBest = rootMoves[0];
    }
    if (!main) continue;

    const Move m0 = rootMoves[0].move();
    if (m0 != lastBestMove) lastBestMoveDepth = rootDepth;
    const bool proven = rootDepth > selDepth + PROVEN_STOP_MARGIN && std::abs(bestValue) > VALUE_PROVEN - 1;
    if (proven || (rootMoves.size() == 1 && main->onlyMoveSearchedEnough())) threads.requestStop();
    if (!limits.fixedBudget() && !threads.stopRequested()) {
      const IterationDecision decision = iterationTimeTest(
          main->time, double(now() - main->time.startTime),
          {bestValue, main->previousSearchScore, main->failedLow, main->bestMoveChanges, completedDepth,
           lastBestMoveDepth, main->previousTimeReduction});
      timeReduction = decision.timeReduction;
      if (decision.stop) threads.requestStop();
    }
    lastBestMove = m0;
    main->reportIteration(rootDepth, alpha, beta);
  }
  if (main) main->previousTimeReduction = timeReduction;
}

FixedDepthResult searchFixedDepth(SearchContext& context, const Position& pos, int depth, size_t multiPv) {
  SearchLimits limits;
  limits.depth = depth;
  limits.multiPv = multiPv;
  limits.boardArea = pos.width() * pos.height();
  limits.startTime = now();
  constexpr bool reportMove = false;
  startThinking(context, pos, limits, nullptr, reportMove);
  context.threads.main()->waitForSearchFinished();
  FixedDepthResult result;
  const RootMove& best = context.resultMoves()[0];
  result.value = best.score;
  result.pv.assign(best.pv, best.pv + best.pvLength);
  result.nodes = context.threads.nodesSearched();
  return result;
}

}  // namespace tavlik
