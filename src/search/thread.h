// Search threads, the pool that owns them, and the search context that holds
// everything a search shares.
//
// A SearchThread holds everything one thread searches with: its own Position
// copy, its move statistics, its root moves and its node count. Its OS thread
// waits in an idle loop until the front end starts a search (startThinking,
// root.h), runs the search, and parks again. The MainThread is thread 0: it
// also manages time, reports to the listener and decides when the search
// ends; the helper threads search the same root (lazy SMP) until it stops
// them, sharing only the transposition table.
//
// Concurrency: `searching` and `exitRequested` change only under the thread's
// mutex, every change is followed by a notification and every wait re-checks
// its predicate. The stop flag and the node counts are atomics read without
// locks. startThinking writes a thread's data only while it is parked; the
// main thread reads the helpers' root moves only after they have parked.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "board/position.h"
#include "movegen/history.h"
#include "platform/platform.h"
#include "search/limits.h"
#include "search/root_move.h"
#include "search/timeman.h"
#include "search/tt.h"
#include "threats/vcf.h"

namespace tavlik {

class SearchContext;
class SearchListener;

// The most threads a pool holds, whatever the machine.
constexpr size_t MAX_THREADS = 256;
// Search threads recurse up to MAX_PLY plies with a move list in every frame.
// Games touch well under 1 MiB of it; the reservation is kept modest because
// it counts against a front end's memory limit as address space.
constexpr size_t SEARCH_STACK_BYTES = 16u << 20;

// Hardware threads of the machine, 1 to MAX_THREADS.
size_t hardwareThreads();

class SearchThread {
 public:
  SearchThread(SearchContext& context, size_t index);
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

  // Moves made on this thread's board since the search began (threat
  // look-ahead trials included), as last published; any thread may read it.
  uint64_t nodes() const { return nodes_.load(std::memory_order_relaxed); }
  void publishNodes() { nodes_.store(rootPos->movesMade(), std::memory_order_relaxed); }

  SearchContext& context;
  TranspositionTable& tt;
  std::unique_ptr<Position> rootPos;
  std::unique_ptr<SearchStats> stats;
  std::vector<RootMove> rootMoves;
  size_t idx;
  size_t pvIdx = 0;
  int selDepth = 0;
  int rootDepth = 0;
  int completedDepth = 0;
  RootMove completedBest;  // best root move of the last finished iteration

 private:
  static void* threadEntry(void* self);
  void idleLoop();
  void requestExit();

  std::atomic<uint64_t> nodes_{0};
  std::mutex mutex_;
  std::condition_variable condition_;
  bool exitRequested_ = false;
  bool searching_ = true;
  bool launched_ = false;
  platform::Thread thread_;
};

class MainThread : public SearchThread {
 public:
  explicit MainThread(SearchContext& context) : SearchThread(context, 0) {}

  void search() override;
  // Node countdown ran out: read the clock and the node budget.
  void checkTime();

  bool failedLow = false;
  bool reportMove = true;
  double bestMoveChanges = 0;
  double previousTimeReduction = 1.0;
  int previousSearchScore = VALUE_INFINITE;
  SearchListener* listener = nullptr;
  int callsCnt = 0;
  // A win by continuous fours found before the search, when the root moves
  // were cut down to its first four (checkFourWins); MOVE_NONE otherwise.
  RootMove fourWin;
  TimeManager time;

  // Analysis lines after an iteration (when the listener wants them).
  void reportIteration(int depth, int alpha, int beta);

  // With a single root move: whether its search may end after this iteration.
  bool onlyMoveSearchedEnough() const;

  // The time limit of the searches for wins by fours before the root search.
  VcfTimer fourWinTimer() const;

 private:
  void adoptHelperResult();
};

class ThreadPool {
 public:
  explicit ThreadPool(SearchContext& context) : context_(context) {}
  ~ThreadPool() { clear(); }

  // Rebuild the pool with `requested` threads, 1 to `limit` (the machine's
  // hardware threads unless a test asks for more); 0 counts as 1. Waits for a
  // running search first.
  void setThreadCount(size_t requested, size_t limit = hardwareThreads());
  void clear();

  MainThread* main() const { return static_cast<MainThread*>(threads_.front().get()); }
  size_t size() const { return threads_.size(); }
  SearchThread& operator[](size_t i) const { return *threads_[i]; }
  uint64_t nodesSearched() const;

  void requestStop() { stop.exchange(true); }
  bool stopRequested() const { return stop.load(std::memory_order_relaxed); }

  std::atomic<bool> stop{false};

 private:
  SearchContext& context_;
  std::vector<std::unique_ptr<SearchThread>> threads_;
};

// Everything a search shares: the transposition table, the limits of the
// running search and the threads. The front end owns one and passes it to
// every search; nothing of it is global.
class SearchContext {
 public:
  SearchContext() : threads(*this) {}
  ~SearchContext() { threads.clear(); }
  SearchContext(const SearchContext&) = delete;
  SearchContext& operator=(const SearchContext&) = delete;

  TranspositionTable tt;
  // The limits of the running search, written by startThinking only.
  SearchLimits limits;
  ThreadPool threads;

  // The root moves that hold the last search's result (best first).
  const std::vector<RootMove>& resultMoves() const { return threads.main()->rootMoves; }
  // The last search's move, MOVE_NONE when it had none to play.
  Move resultMove() const;
  int resultScore() const { return threads.main()->previousSearchScore; }
};

}  // namespace tavlik
