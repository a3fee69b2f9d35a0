// Every test process gets the machinery the engine builds at start-up: the
// pattern tables, a small transposition table and the search thread pool.
#include <gtest/gtest.h>

#include "board/patterns.h"
#include "search/reductions.h"
#include "search/thread.h"
#include "search/tt.h"

namespace tavlik {
namespace {

class SearchEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    initReductions(CAUTION_FACTOR_DEFAULT);
    initPatternTables();
    ASSERT_TRUE(TT.resize(16u << 20));
    Threads.setThreadCount(1, 1);
  }
  void TearDown() override { Threads.clear(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new SearchEnvironment);

}  // namespace
}  // namespace tavlik
