// The main thread's search (set up, iterative deepening, result, report),
// the iterative-deepening driver every thread runs, and the analysis lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "database/record_search.h"
#include "search/listener.h"
#include "search/root.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/tt.h"
#include "search/tuning.h"
#include "threats/assess.h"

namespace tavlik {

namespace {

std::string nodesText(uint64_t nodes) {
  if (nodes > 10000000000ull) return std::to_string(nodes / 1000000000ull) + "G";
  if (nodes > 10000000ull) return std::to_string(nodes / 1000000ull) + "M";
  if (nodes <= 10000ull) return std::to_string(nodes);
  return std::to_string(nodes / 1000ull) + "k";
}

std::string moveText(Move m, const Position& pos) {
  if (moveKey(m) == 0) return "(none)";
  if (moveKey(m) == MOVE_NULL) return "(0000)";
  return moveToText(m, pos.width(), pos.guiMode());
}

std::string pointText(Move m) { return std::to_string(squareX(m)) + "," + std::to_string(squareY(m)); }

}  // namespace

std::string scoreToString(int v) {
  if (v > VALUE_PROVEN - 1) return "+M" + std::to_string(31999 - v);
  if (v < -(VALUE_PROVEN - 1)) return "-M" + std::to_string(std::max(v + 31999, 0));
  return std::to_string(v / 4);
}

// The information text of a thread after an iteration (one line per
// principal variation; lines after the first carry their own "MESSAGE ").
std::string pvInfo(const SearchThread& thread, int depth, int alpha, int beta) {
  const Position& pos = *thread.rootPos;
  const int elapsed = int(now() - Threads.main()->time.startTime + 1);
  const uint64_t nodes = Threads.nodesSearched();
  const size_t n = std::min(Threads.multiPv, thread.rootMoves.size());
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    const bool updated = i <= thread.pvIdx;
    if (!updated && depth == 1) continue;
    const RootMove& rm = thread.rootMoves[i];
    const int d = updated ? depth : depth - 1;
    const int v = updated ? rm.score : rm.previousScore;
    if (!text.empty()) text += "\nMESSAGE ";
    text += "depth " + std::to_string(d) + "-" + std::to_string(thread.selDepth);
    if (n != 1) text += " multipv " + std::to_string(i + 1);
    text += " ev " + scoreToString(v);
    if (i == thread.pvIdx) {
      if (v >= beta)
        text += " lowerbound";
      else if (v <= alpha)
        text += " upperbound";
    }
    text += " n " + nodesText(nodes) + " n/ms " + std::to_string(nodes / uint64_t(std::max(elapsed, 1))) + " tm " +
            std::to_string(elapsed) + " pv";
    for (int k = 0; k < rm.pvLength; ++k) text += " " + moveText(rm.pv[k], pos);
  }
  return text;
}

void MainThread::checkTime() {
  const TimeCheck check = tavlik::checkTime(Limits, time, time.elapsed(now()), Threads.nodesSearched());
  callsCnt = check.callsCnt;
  if (check.stop) Threads.requestStop();
}

void MainThread::search() {
  if (listener) listener->searchStarted();
  for (size_t i = 0; i < Threads.size(); ++i) Threads[i].stats->clear();
  previousSearchScore = VALUE_INFINITE;
  previousTimeReduction = 1.0;

  Position& pos = *rootPos;
  const int stones = int(pos.stoneCount());
  const int empty = Limits.boardArea - stones;
  Limits.movesToGo = empty > 3 ? empty >> 1 : 1;
  time.initTime(Limits, stones, 0);

  if (rootMoves.empty()) {
    RootMove placeholder(MOVE_NONE);
    const int h = assessThreats(pos);
    placeholder.score = h > 0 ? h + VALUE_INFINITE : h < 0 ? h - VALUE_INFINITE : 0;
    rootMoves.push_back(placeholder);
  } else {
    for (size_t i = 1; i < Threads.size(); ++i) Threads[i].startSearching();
    iterativeDeepening();
  }

  while (!Threads.stopRequested() && Limits.infinite) {
  }
  Threads.requestStop();
  for (size_t i = 1; i < Threads.size(); ++i) Threads[i].waitForSearchFinished();

  SearchThread& best = *this;
  previousSearchScore = best.rootMoves[0].score;
  const Move m = best.rootMoves[0].move();
  if (squareX(m) < pos.width() && squareY(m) < pos.height()) pos.setResultMove(m);

  if (!listener) return;
  if (moveKey(m) == 0) {
    listener->searchFinished();
    return;
  }
  if (best.rootDepth > 2) scoreTrend(previousSearchScore);
  listener->playOwnMove(squareX(m), squareY(m));
  listener->logBestMove(moveText(m, pos));
  if (reportMove) listener->sendLine("MESSAGE " + pvInfo(best, best.completedDepth, -VALUE_INFINITE, VALUE_INFINITE));
  // "thinking" goes down before the answer leaves: a front end may send its
  // next command the moment it reads the move, and that command must not be
  // refused as arriving during the search.
  listener->searchFinished();
  if (reportMove) listener->sendLine(pointText(m));
  if (OpeningDatabase* db = listener->activeDatabase()) recordSearch(*db, *this, Threads.multiPv);
}

// Messages on how the score developed since the last searches.
void MainThread::scoreTrend(int cur) {
  auto say = [&](const char* symbol, int from, int to) {
    listener->sendLine(std::string("MESSAGE ") + symbol + scoreToString(from) + " -> " + scoreToString(to));
  };
  maxScoreSeen = std::max(maxScoreSeen, cur);
  if (!winSeen && maxScoreSeen > VALUE_PROVEN) winSeen = true;
  bool goOn = true;
  if (winSeen) {
    if (cur < -VALUE_PROVEN) {
      say(":-O ", maxScoreSeen, cur);
      winSeen = false;
      maxScoreSeen = -VALUE_INFINITE;
      goOn = false;
    } else if (cur <= VALUE_PROVEN - 1) {
      say(":-{ ", maxScoreSeen, cur);
      winSeen = false;
      maxScoreSeen = -VALUE_INFINITE;
      goOn = false;
    }
  }
  if (goOn) {
    if (lastScore > 100 && cur < -50) {
      say(":-[ ", lastScore, cur);
      maxScoreSeen = -VALUE_INFINITE;
    } else if (maxScoreSeen > 150 && cur < 0 && maxScoreSeen - cur > 300) {
      say(":-/ ", maxScoreSeen, cur);
      maxScoreSeen = -VALUE_INFINITE;
    }
  }
  lastScore = cur;
}

void MainThread::reportRealtime(int depth, int alpha, int beta) {
  if (!listener || !rootPos->guiMode() || !listener->detailWanted()) return;
  listener->sendLine("MESSAGE " + pvInfo(*this, depth, alpha, beta));
  listener->sendLine("MESSAGE REALTIME REFRESH");
  listener->sendLine("MESSAGE REALTIME BEST " + pointText(rootMoves[0].move()));
  for (const RootMove& rm : rootMoves)
    if (rm.lastValue < -VALUE_PROVEN) listener->sendLine("MESSAGE REALTIME LOSE " + pointText(rm.move()));
}

void SearchThread::iterativeDeepening() {
  StackEntry stack[STACK_SIZE + 3] = {};
  StackEntry* ss = stack + STACK_SENTINELS;
  for (int i = 0; i < MAX_PLY; ++i) ss[i].ply = i + 1;
  for (int i = -STACK_SENTINELS; i < 0; ++i) ss[i].staticEval = 0;
  Move pv[MAX_PLY + 1];
  ss->pv = pv;

  MainThread* main = isMain() ? static_cast<MainThread*>(this) : nullptr;
  completedDepth = 0;
  if (main) {
    TT.newSearch();
    main->failedLow = false;
    main->bestMoveChanges = 0;
  }

  Position& pos = *rootPos;
  const size_t multiPv = std::min(Threads.multiPv, rootMoves.size());
  const int maxDepth = std::max(pos.width() * pos.height() - int(pos.stoneCount()) - 1, 1);
  double timeReduction = 1.0;
  int bestValue = -VALUE_INFINITE;
  int lastBestMoveDepth = 0;
  Move lastBestMove = MOVE_NONE;
  int alpha = -VALUE_INFINITE, beta = VALUE_INFINITE, delta = -VALUE_INFINITE;

  while (++rootDepth <= MAX_PLY - 1 && !Threads.stopRequested() && rootDepth <= maxDepth &&
         !(main && Limits.depth && rootDepth > Limits.depth)) {
    if (main) {
      main->bestMoveChanges *= BEST_MOVE_CHANGE_DECAY;
      main->failedLow = false;
    }
    for (RootMove& rm : rootMoves) rm.previousScore = rm.score;
    alpha = -VALUE_INFINITE;
    beta = VALUE_INFINITE;
    delta = -VALUE_INFINITE;

    for (pvIdx = 0; pvIdx < multiPv && !Threads.stopRequested(); ++pvIdx) {
      if (rootDepth >= ASPIRATION_DEPTH) {
        const int p = rootMoves[pvIdx].previousScore;
        delta = std::abs(p) / ASPIRATION_DIVISOR + ASPIRATION_BASE;
        alpha = std::max(p - delta, -VALUE_INFINITE);
        beta = std::min(p + delta, VALUE_INFINITE);
      }
      while (true) {
        pv[0] = MOVE_NONE;
        bestValue = searchPV(pos, ss, alpha, beta, rootDepth);
        stableSortRootMoves(rootMoves.begin() + pvIdx, rootMoves.end());
        if (Threads.stopRequested()) break;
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
        delta += delta / 4 + ASPIRATION_GROWTH;
      }
      stableSortRootMoves(rootMoves.begin(), rootMoves.begin() + pvIdx + 1);
    }

    if (!Threads.stopRequested()) completedDepth = rootDepth;
    if (!main) continue;

    const Move m0 = rootMoves[0].move();
    if (m0 != lastBestMove) lastBestMoveDepth = rootDepth;
    if (rootMoves.size() == 1 || (rootDepth > selDepth + 2 && std::abs(bestValue) > VALUE_PROVEN - 1))
      Threads.requestStop();
    if (!Limits.fixedBudget() && !Threads.stopRequested()) {
      const IterationDecision decision = iterationTimeTest(
          main->time, double(now() - main->time.startTime),
          {bestValue, main->previousSearchScore, main->failedLow, main->bestMoveChanges, completedDepth,
           lastBestMoveDepth, main->previousTimeReduction});
      timeReduction = decision.timeReduction;
      if (decision.stop) Threads.requestStop();
    }
    lastBestMove = m0;
    main->reportRealtime(rootDepth, alpha, beta);
  }
  if (main) main->previousTimeReduction = timeReduction;
}

FixedDepthResult searchFixedDepth(const Position& pos, int depth) {
  if (Threads.size() == 0) Threads.setThreadCount(1, 1);
  SearchLimits limits;
  limits.depth = depth;
  limits.boardArea = pos.width() * pos.height();
  limits.startTime = now();
  const uint64_t before = Threads.nodesSearched();
  startThinking(pos, limits, nullptr, false);
  Threads.main()->waitForSearchFinished();
  (void)before;
  FixedDepthResult result;
  const RootMove& best = Threads.main()->rootMoves[0];
  result.value = best.score;
  result.pv.assign(best.pv, best.pv + best.pvLength);
  result.nodes = Threads.nodesSearched();
  return result;
}

}  // namespace tavlik
