// Searches with several threads (lazy SMP): they find what one thread finds,
// count the nodes of every thread, keep to a node budget over all threads,
// and stop together.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "search/root.h"
#include "search/search.h"
#include "search/thread.h"
#include "support/board_fixture.h"

namespace tavlik {
namespace {
using test::at, test::boardFromText, test::boardToText;

// A context of its own with `threads` threads, whatever the machine has.
struct SmpContext {
  // The second argument replaces the default ceiling, which ThreadCountIsClamped shows to be
  // hardwareThreads(), so four threads can be had on a machine with two.
  explicit SmpContext(size_t threads) {
    // gtest's ASSERT macros leave the function through a return statement that a constructor does
    // not accept, hence EXPECT.
    EXPECT_TRUE(context.tt.resize(16u << 20));
    context.threads.setThreadCount(threads, MAX_THREADS);
  }
  // Search `pos` from now within `limits` and wait for the result.
  void search(const Position& pos, SearchLimits limits) {
    // `limits` is a copy, so a caller names just the limit under test, and the fields tied to the
    // board and the clock are filled in here. The start time is set right before the search
    // begins, so that setup does not eat into a move time.
    limits.boardArea = pos.width() * pos.height();
    limits.startTime = now();
    startThinking(context, pos, limits, nullptr, false);
    context.threads.main()->waitForSearchFinished();
  }
  SearchContext context;
};

// Four X stones against three O: with X as Black it is O's turn, as the stop test sets it.
constexpr const char* OPEN_MIDDLE_GAME = R"(
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . X . . . . . . .
    . . . . . . O X . . . . . . .
    . . . . . X X O . . . . . . .
    . . . . . . O . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .)";

// One stone: nothing is decided for a long time.
constexpr const char* OPENING = R"(
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . X . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .)";

TEST(Smp, ForcedResultsAreFoundWithSeveralThreads) {
  // X is to move on each board. In "four-three", X at (4, 4) makes a four in row 4, closed by the
  // block at x = 0, and a three in column 4. O has to answer at (5, 4), X extends the column to an
  // open four, and five follows on ply 5, which is the depth given. In "block the four" the sole
  // aim is to survive, so `win` is false.
  const struct Case {
    const char* name;
    const char* board;
    Colour black;
    int depth;
    Square expected;
    bool win;
  } cases[] = {
      {"five in one", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X X X X O . .
        . . . . . . . . .
        . O O O . O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
       Colour::X, 3, at(1, 2), true},
      {"four-three", R"(
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . X . . . . . .
        . . . . X . . . . . .
        # X X X . . . . . . .
        . . . . . . . . . . .
        . . . . . . . O . . .
        . . . . . . . . O . .
        . . . . . . O . . . .
        . . . . . . . . . . O
        . . . . . . . . . O .)",
       Colour::O, 5, at(4, 4), true},
      {"block the four", R"(
        . . . . . . . . .
        . . . . . . . . .
        # O O O O . . . .
        . . . . . . . . .
        . . X . . . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
       Colour::X, 4, at(5, 2), false},
  };
  for (size_t threads : {2, 4}) {
    SmpContext smp(threads);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
      // The side to move is given because "four-three" has five stones of each colour, and on
      // equal counts the fixture would give the turn to Black, here O.
      auto pos = boardFromText(c.board, {.black = c.black, .toMove = Colour::X});
      const FixedDepthResult r = searchFixedDepth(smp.context, *pos, c.depth);
      // The checks below read r.pv[0], so an empty line has to end the test here.
      ASSERT_FALSE(r.pv.empty()) << boardToText(*pos);
      EXPECT_EQ(squareOf(r.pv[0]), c.expected) << boardToText(*pos);
      EXPECT_EQ(isWin(r.value), c.win) << r.value;
      // Needed beside the check above: for "block the four", where no win is expected, a lost
      // score would satisfy `win == false` as well.
      EXPECT_FALSE(isLoss(r.value)) << r.value;
    }
  }
}

TEST(Smp, HelpersSearchAndTheirNodesCount) {
  SmpContext smp(4);
  auto pos = boardFromText(OPENING, {.black = Colour::X, .toMove = Colour::O});
  smp.search(*pos, {.moveTime = 300});

  const Move m = smp.context.resultMove();
  // A zero key would mean that no move came back, and its square would say nothing.
  ASSERT_NE(moveKey(m), 0u);
  EXPECT_TRUE(pos->isEmpty(squareOf(m)));
  uint64_t sum = 0;
  bool helperSearched = false;
  for (size_t i = 0; i < smp.context.threads.size(); ++i) {
    const uint64_t nodes = smp.context.threads[i].nodes();
    // Index 0 is left out, since the question is whether the others worked. OPENING has one stone,
    // so a helper needs at least two nodes to count, and one such helper is enough, because
    // scheduling may starve the rest.
    if (i > 0 && nodes > pos->stoneCount()) helperSearched = true;
    sum += nodes;
  }
  EXPECT_TRUE(helperSearched);
  EXPECT_EQ(smp.context.threads.nodesSearched(), sum);
}

TEST(Smp, NodeBudgetCountsEveryThread) {
  SmpContext smp(4);
  auto pos = boardFromText(OPENING, {.black = Colour::X, .toMove = Colour::O});
  const uint64_t budget = 40000;
  // No time or depth is given, so the node budget is what has to end this search.
  smp.search(*pos, {.nodes = budget});
  // The main thread checks the total every budget / 1024 of its own nodes;
  // each helper may have gone a little further by then.
  EXPECT_GE(smp.context.threads.nodesSearched(), budget);
  // 40000 / 1024 gives a check every 39 nodes of the main thread. The bound of 80000 leaves far
  // more room than that, since helpers may run while the main thread is waiting for a core.
  EXPECT_LT(smp.context.threads.nodesSearched(), 2 * budget);
}

TEST(Smp, StopEndsEveryThreadAndTheNextSearchRuns) {
  SmpContext smp(4);
  auto pos = boardFromText(OPEN_MIDDLE_GAME, {.black = Colour::X, .toMove = Colour::O});
  SearchLimits limits;
  // With no limit of its own, this search can end just through requestStop(); if that failed, the
  // wait below would hang. SmpContext::search() does not fit here, because it returns after the
  // search is over.
  limits.infinite = 1;
  limits.boardArea = pos->width() * pos->height();
  limits.startTime = now();
  startThinking(smp.context, *pos, limits, nullptr, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  smp.context.threads.requestStop();
  smp.context.threads.main()->waitForSearchFinished();  // the main thread parks only after every helper
  EXPECT_NE(moveKey(smp.context.resultMove()), 0u);

  // The thread count changes after the wait, when no search is running. The search that follows
  // would show a stop request left over from the first one, or a helper lost in going from four
  // threads to two.
  smp.context.threads.setThreadCount(2, MAX_THREADS);
  EXPECT_EQ(smp.context.threads.size(), 2u);
  const FixedDepthResult r = searchFixedDepth(smp.context, *pos, 4);
  ASSERT_FALSE(r.pv.empty());
  EXPECT_TRUE(pos->isEmpty(squareOf(r.pv[0])));
}

TEST(Smp, ThreadCountIsClamped) {
  SearchContext context;
  context.threads.setThreadCount(0);
  EXPECT_EQ(context.threads.size(), 1u);
  context.threads.setThreadCount(100000);
  EXPECT_EQ(context.threads.size(), hardwareThreads());
  context.threads.setThreadCount(1);
}

}  // namespace
}  // namespace tavlik
