// Every test process gets the machinery the engine builds at start-up: the
// pattern tables, and a search context with a small transposition table and
// one search thread.
#include "support/search_environment.h"

#include <gtest/gtest.h>

#include <memory>

#include "board/patterns.h"
#include "search/reductions.h"

namespace tavlik::test {
namespace {

std::unique_ptr<SearchContext> context;

class SearchEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    initReductions(CAUTION_FACTOR_DEFAULT);
    initPatternTables();
    context = std::make_unique<SearchContext>();
    ASSERT_TRUE(context->tt.resize(16u << 20));
    context->threads.setThreadCount(1);
  }
  void TearDown() override { context.reset(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new SearchEnvironment);

}  // namespace

SearchContext& testSearch() { return *context; }

}  // namespace tavlik::test
