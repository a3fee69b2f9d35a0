/*
 * Parks, wakes and joins search threads, and rebuilds the pool that owns them. A thread's one
 * mutex and condition variable carry both the request to start or exit and the notice that it has
 * parked. A rebuild waits for the main thread, joins the old threads, then creates and launches
 * new ones.
 */
#include "search/thread.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace tavlik {

size_t hardwareThreads() {
  // The library may report 0 when the count is unknown; that becomes 1.
  return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MAX_THREADS);
}

SearchThread::SearchThread(SearchContext& owner, size_t index)
    : context(owner),
      tt(owner.tt),
      rootPos(std::make_unique<Position>(MAX_BOARD, MAX_BOARD)),
      stats(std::make_unique<SearchStats>()),
      idx(index) {
  stats->clear();
}

SearchThread::~SearchThread() {
  if (!launched_) return;
  // The exit flag is read only in the idle loop, so the join also waits for a running search() to
  // return.
  requestExit();
  thread_.join();
}

void* SearchThread::threadEntry(void* self) {
  static_cast<SearchThread*>(self)->idleLoop();
  return nullptr;
}

// The standard thread class cannot choose its stack size; the search needs a
// large one, so the thread is started through the platform layer.
void SearchThread::launch() {
  const int error = thread_.start(&SearchThread::threadEntry, this, SEARCH_STACK_BYTES);
  if (error) throw std::system_error(error, std::generic_category(), "cannot start the search thread");
  launched_ = true;
  // searching_ starts out true, so this wait holds until the idle loop first clears it.
  waitForSearchFinished();
}

void SearchThread::idleLoop() {
  while (true) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The lock is held from here until wait() releases it, so a start request cannot fall in
    // between and be lost.
    searching_ = false;
    while (!searching_ && !exitRequested_) {
      condition_.notify_one();
      condition_.wait(lock);
    }
    if (exitRequested_) return;
    lock.unlock();
    search();
  }
}

void SearchThread::startSearching() {
  std::lock_guard<std::mutex> lock(mutex_);
  searching_ = true;
  condition_.notify_one();
}

void SearchThread::waitForSearchFinished() {
  std::unique_lock<std::mutex> lock(mutex_);
  condition_.wait(lock, [this] { return !searching_; });
}

void SearchThread::requestExit() {
  std::lock_guard<std::mutex> lock(mutex_);
  exitRequested_ = true;
  condition_.notify_one();
}

void ThreadPool::clear() {
  while (!threads_.empty()) {
    auto last = std::move(threads_.back());
    threads_.pop_back();
    last.reset();  // asks the idle loop to end and joins it
  }
}

void ThreadPool::setThreadCount(size_t requested, size_t limit) {
  if (!threads_.empty()) main()->waitForSearchFinished();
  clear();
  const size_t wanted = std::clamp<size_t>(requested, 1, std::clamp<size_t>(limit, 1, MAX_THREADS));
  // main() casts the front element to MainThread, so that type must go in first.
  threads_.push_back(std::make_unique<MainThread>(context_));
  while (threads_.size() < wanted) threads_.push_back(std::make_unique<SearchThread>(context_, threads_.size()));
  for (auto& t : threads_) t->launch();
}

uint64_t ThreadPool::nodesSearched() const {
  uint64_t nodes = 0;
  for (const auto& t : threads_) nodes += t->nodes();
  return nodes;
}

Move SearchContext::resultMove() const {
  const std::vector<RootMove>& moves = resultMoves();
  if (moves.empty()) return MOVE_NONE;
  const Move m = moves[0].move();
  const Position& pos = *threads.main()->rootPos;
  // A move outside the root board counts as no move.
  return moveKey(m) != 0 && squareX(m) < pos.width() && squareY(m) < pos.height() ? m : MOVE_NONE;
}

}  // namespace tavlik
