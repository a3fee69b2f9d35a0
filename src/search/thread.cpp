#include "search/thread.h"

#include <system_error>

namespace tavlik {

ThreadPool Threads;
SearchLimits Limits;

SearchThread::SearchThread(size_t index)
    : rootPos(std::make_unique<Position>(MAX_BOARD, MAX_BOARD)), stats(std::make_unique<SearchStats>()), idx(index) {
  stats->clear();
}

SearchThread::~SearchThread() {
  if (!launched_) return;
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
  waitForSearchFinished();
}

void SearchThread::idleLoop() {
  while (true) {
    std::unique_lock<std::mutex> lock(mutex_);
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

void SearchThread::search() { iterativeDeepening(); }

void MainThread::resetTrend() {
  winSeen = false;
  maxScoreSeen = -VALUE_INFINITE;
  lastScore = -VALUE_INFINITE;
}

void ThreadPool::clear() {
  while (!threads_.empty()) {
    auto last = std::move(threads_.back());
    threads_.pop_back();
    last.reset();  // asks the idle loop to end and joins it
  }
}

void ThreadPool::setThreadCount(size_t requested, size_t multiPvCount) {
  clear();
  threads_.push_back(std::make_unique<MainThread>());
  threads_.back()->launch();
  const size_t wanted = std::min(requested, MAX_THREADS);
  while (threads_.size() > wanted && threads_.size() > 1) threads_.pop_back();
  multiPv = multiPvCount;
}

uint64_t ThreadPool::nodesSearched() const {
  uint64_t nodes = 0;
  for (const auto& t : threads_) nodes += t->rootPos->nodeCount();
  return nodes;
}

}  // namespace tavlik
