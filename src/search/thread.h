// Search threads and the pool that owns them.
//
// A SearchThread holds everything one thread searches with: its own Position
// copy, its move statistics and its root moves. Its OS thread waits in an idle
// loop until the front end starts a search (startThinking, root.h), runs the
// search, and parks again. The MainThread is thread 0: it also manages time,
// reports to the front end and decides when the search ends.
//
// The pool never holds more than one thread (MAX_THREADS), but everything is
// written for a list of threads.
//
// Concurrency: `searching` and `exitRequested` change only under the thread's
// mutex, every change is followed by a notification and every wait re-checks
// its predicate. The stop flag is an atomic read without locks by the search.
// startThinking writes a thread's data only while it is parked.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "board/position.h"
#include "search/history.h"
#include "search/limits.h"
#include "search/root_move.h"
#include "search/timeman.h"

namespace tavlik {

class SearchListener;

constexpr size_t MAX_THREADS = 1;
// Search threads recurse up to MAX_PLY plies with a move list in every frame.
// Games touch well under 1 MiB of it; the reservation is kept modest because
// it counts against a front end's memory limit as address space.
constexpr size_t SEARCH_STACK_BYTES = 16u << 20;

class SearchThread {
 public:
  explicit SearchThread(size_t index);
  virtual ~SearchThread();
  SearchThread(const SearchThread&) = delete;
  SearchThread& operator=(const SearchThread&) = delete;

  // Start the OS thread and wait until it has parked in its idle loop.
  void launch();
  // Wake the thread to run search().
  void startSearching();
  // Block until the thread is parked (returns at once if it is).
  void waitForSearchFinished();

  virtual void search();
  void iterativeDeepening();

  bool isMain() const { return idx == 0; }

  std::unique_ptr<Position> rootPos;
  std::unique_ptr<SearchStats> stats;
  std::vector<RootMove> rootMoves;
  size_t idx;
  size_t pvIdx = 0;
  int selDepth = 0;
  int rootDepth = 0;
  int completedDepth = 0;

 private:
  static void* threadEntry(void* self);
  void idleLoop();
  void requestExit();

  std::mutex mutex_;
  std::condition_variable condition_;
  bool exitRequested_ = false;
  bool searching_ = true;
  bool launched_ = false;
  pthread_t thread_{};
};

class MainThread : public SearchThread {
 public:
  MainThread() : SearchThread(0) {}

  void search() override;
  // Node countdown ran out: read the clock and the node budget.
  void checkTime();
  // Clear the score-trend memory (a new game or a new board).
  void resetTrend();

  bool failedLow = false;
  bool reportMove = true;
  double bestMoveChanges = 0;
  double previousTimeReduction = 1.0;
  int previousSearchScore = VALUE_INFINITE;
  bool winSeen = false;
  int maxScoreSeen = -VALUE_INFINITE;
  int lastScore = -VALUE_INFINITE;
  SearchListener* listener = nullptr;
  int callsCnt = 0;
  TimeManager time;

  // GUI analysis lines after an iteration (only in GUI mode with detail on).
  void reportRealtime(int depth, int alpha, int beta);

 private:
  void scoreTrend(int cur);
};

class ThreadPool {
 public:
  ~ThreadPool() { clear(); }

  // Rebuild the pool with one MainThread (any request of at least 1 gives one
  // thread) and store the multi-PV count.
  void setThreadCount(size_t requested, size_t multiPv);
  void clear();

  MainThread* main() const { return static_cast<MainThread*>(threads_.front().get()); }
  size_t size() const { return threads_.size(); }
  SearchThread& operator[](size_t i) const { return *threads_[i]; }
  uint64_t nodesSearched() const;

  void requestStop() { stop.exchange(true); }
  bool stopRequested() const { return stop.load(std::memory_order_relaxed); }

  std::atomic<bool> stop{false};
  size_t multiPv = 1;

 private:
  std::vector<std::unique_ptr<SearchThread>> threads_;
};

extern ThreadPool Threads;
// The limits of the running search, written by startThinking only.
extern SearchLimits Limits;

}  // namespace tavlik
