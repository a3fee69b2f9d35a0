/*
 * Runs INFO arguments through handleInfo and checks two results, the setting that changed and the
 * lines printed. Tables pair an argument string with a reader for one setting, so one loop can
 * cover settings of different types. Rows that must start from the defaults get an engine of their
 * own, while the fixture's info() keeps one engine, so later arguments meet the state left by
 * earlier ones. The engines share the search of test::testSearch(), so a transposition table
 * resized by one step is still that size in the next.
 */
#include "protocol/info.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "protocol/capture.h"
#include "protocol/engine.h"
#include "support/search_environment.h"
#include "search/tt.h"

namespace tavlik {
namespace {

using Field = std::function<int64_t(const Engine&)>;

// The readers convert to int64_t, so a setting cut to 32 bits differs from the full expected
// number instead of matching it after the same cut.
const Field TIMEOUT_TURN = [](const Engine& e) { return e.timeoutTurn; };
const Field TIMEOUT_MATCH = [](const Engine& e) { return e.timeoutMatch; };
const Field TIME_LEFT = [](const Engine& e) { return e.timeLeft; };
const Field TIME_INCREMENT = [](const Engine& e) { return e.timeIncrement; };
const Field MAX_MEMORY = [](const Engine& e) { return e.maxMemory; };
const Field MAX_DEPTH = [](const Engine& e) { return e.maxDepth; };
const Field MAX_NODES = [](const Engine& e) { return e.maxNodes; };
const Field GAME_TYPE = [](const Engine& e) { return e.gameType; };
const Field MATCH_MODE = [](const Engine& e) { return e.matchMode; };
const Field GUI_MODE = [](const Engine& e) { return e.guiMode; };
const Field SHOW_DETAIL = [](const Engine& e) { return e.showDetail; };
const Field USE_DATABASE = [](const Engine& e) { return e.useDatabase; };

// An engine with default settings; info() runs INFO arguments on it and
// returns what they printed.
class InfoTest : public testing::Test {
 protected:
  // The arguments run in order within one capture, so the result holds the replies to all of them
  // together.
  std::vector<std::string> info(std::initializer_list<const char*> arguments) {
    return test::captureOutput([&] {
      for (const char* a : arguments) handleInfo(engine, a);
    });
  }
  // Declared before engine: members are built in this order and destroyed in reverse, so the
  // engine never exists without the directory.
  test::WorkDirectory dir;
  Engine engine{test::testSearch(), "", -1};
};

// A number may follow its key directly and ends at the first character that cannot continue it:
// "5000,6000" gives 5000. Without a number, or with an unknown key, the default stays. Some values
// are brought into range instead of refused: SHOW_DETAIL 3 becomes 1 and -1 becomes 0.
TEST_F(InfoTest, SettingsTakeTheFirstNumberOrStayUnchanged) {
  const struct {
    const char* arguments;
    const Field& field;
    int64_t expected;
  } cases[] = {
      {"TIMEOUT_TURN 5000", TIMEOUT_TURN, 5000},
      {"TIMEOUT_TURN5000", TIMEOUT_TURN, 5000},
      {"TIMEOUT_TURN 5000,6000", TIMEOUT_TURN, 5000},
      {"TIMEOUT_TURN", TIMEOUT_TURN, 0},
      {"TIMEOUT_TURN ABC", TIMEOUT_TURN, 0},
      {"TIMEOUT_MATCH 180000", TIMEOUT_MATCH, 180000},
      {"TIME_LEFT 90000", TIME_LEFT, 90000},
      {"TIME_INCREMENT 300", TIME_INCREMENT, 300},
      {"GAME_TYPE 1", GAME_TYPE, 1},
      {"MATCH_MODE 0", MATCH_MODE, 0},
      {"MAX_DEPTH 12", MAX_DEPTH, 12},
      {"MAX_NODE 10000000000", MAX_NODES, 10000000000},
      {"MAX_MEMORY 0", MAX_MEMORY, DEFAULT_MAX_MEMORY},
      {"MAX_MEMORY -5", MAX_MEMORY, DEFAULT_MAX_MEMORY},
      {"GUI_MODE 1", GUI_MODE, 1},
      {"GUI_MODE 7", GUI_MODE, 1},
      {"GUI_MODE 4294967296", GUI_MODE, 1},  // not zero, whatever its low 32 bits
      {"TIME_LEFT -20", TIME_LEFT, 0},       // a clock run out has nothing left
      {"MAX_NODE 9223372036854775806", MAX_NODES, 9223372036854775806},
      {"SHOW_DETAIL 3", SHOW_DETAIL, 1},
      {"SHOW_DETAIL -1", SHOW_DETAIL, 0},
      {"USEDATABASE 1", USE_DATABASE, 1},
      {"USEDATABASE 0", USE_DATABASE, 0},
      {"RULE 1", TIMEOUT_TURN, 0},
      {"FOLDER 12", TIMEOUT_TURN, 0},
      {"NO_SUCH_KEY 5", TIMEOUT_TURN, 0},
  };
  for (const auto& c : cases) {
    // A new engine for each row, so an expected default cannot be a value left over from the row
    // before.
    Engine fresh(test::testSearch(), "", -1);
    std::vector<std::string> replies = test::captureOutput([&] { handleInfo(fresh, c.arguments); });
    EXPECT_EQ(c.field(fresh), c.expected) << c.arguments;
    // Accepted, ignored and unknown arguments alike are silent.
    EXPECT_TRUE(replies.empty()) << c.arguments;
  }
}

// Cutting these values to 32 bits would often give a plausible setting: GAME_TYPE 4294967297 would
// turn into 1 and MAX_DEPTH 4294967308 into 12. The largest int64_t counts as overflow, because
// the parser returns it for anything larger. That is why the largest MAX_NODE accepted in the test
// above ends in 806, not 807.
TEST_F(InfoTest, ValuesThatDoNotFitAreRefusedAndChangeNothing) {
  const struct {
    const char* arguments;
    const Field& field;
  } cases[] = {
      {"TIMEOUT_TURN 4294967301", TIMEOUT_TURN},  // its low 32 bits would be 5
      {"TIMEOUT_TURN -7", TIMEOUT_TURN},
      {"TIMEOUT_MATCH 2147483648", TIMEOUT_MATCH},
      {"TIME_LEFT 4294967296", TIME_LEFT},
      {"TIME_INCREMENT -1", TIME_INCREMENT},
      {"MAX_DEPTH 4294967308", MAX_DEPTH},
      {"MAX_DEPTH -3", MAX_DEPTH},
      {"GAME_TYPE 4294967297", GAME_TYPE},
      {"MATCH_MODE -2147483649", MATCH_MODE},
      {"MAX_NODE -1", MAX_NODES},
      {"MAX_NODE 99999999999999999999", MAX_NODES},  // saturated by the parser
      {"MAX_MEMORY 99999999999999999999", MAX_MEMORY},
  };
  for (const auto& c : cases) {
    Engine fresh(test::testSearch(), "", -1);
    // Read from the engine rather than written in the table, as the defaults differ: TIMEOUT_TURN
    // starts at 0, MAX_MEMORY at DEFAULT_MAX_MEMORY.
    const int64_t before = c.field(fresh);
    const std::vector<std::string> replies = test::captureOutput([&] { handleInfo(fresh, c.arguments); });
    EXPECT_EQ(c.field(fresh), before) << c.arguments;
    ASSERT_EQ(replies.size(), 1u) << c.arguments;
    EXPECT_TRUE(replies[0].starts_with("ERROR bad value for INFO ")) << replies[0];
  }
  // The flag tells a limit that was sent from one that never came, so a refused value must not set
  // it either.
  Engine fresh(test::testSearch(), "", -1);
  test::captureOutput([&] { handleInfo(fresh, "TIMEOUT_TURN -1"); });
  EXPECT_FALSE(fresh.timeoutTurnGiven);
}

// The steps depend on their order: each one checks the limit or the table that the steps before it
// left behind.
TEST_F(InfoTest, MemoryLimitIsRecordedOnlyWhenTheTableFollows) {
  // More than any machine holds: refused, the setting stays.
  EXPECT_EQ(info({"MAX_MEMORY 4611686018427387904"}).size(), 1u);
  EXPECT_EQ(engine.maxMemory, DEFAULT_MAX_MEMORY);
  EXPECT_EQ(info({"MAX_MEMORY 0"}), std::vector<std::string>{});
  EXPECT_EQ(engine.maxMemory, DEFAULT_MAX_MEMORY);
  // Far below what the engine itself takes: one error, the smallest table,
  // and the limit is in force.
  const std::vector<std::string> replies = info({"MAX_MEMORY 1000000"});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].starts_with("ERROR max_memory 1000000 is below")) << replies[0];
  EXPECT_EQ(test::testSearch().tt.clusterCount(), TranspositionTable::MIN_CLUSTERS);
  EXPECT_EQ(engine.maxMemory, 1000000);
  // A negative limit is ignored without a reply. The 1000000 stays in force, where a reset would
  // bring back the default.
  EXPECT_TRUE(info({"MAX_MEMORY -5"}).empty());
  EXPECT_EQ(engine.maxMemory, 1000000);
  // A refused HASH_SIZE leaves the table as it was.
  info({"HASH_SIZE 1024"});
  EXPECT_EQ(info({"HASH_SIZE 4294967296"}).size(), 1u);
  // Still the table of HASH_SIZE 1024: 1048576 bytes over 1 << 14 clusters is 64 bytes each.
  EXPECT_EQ(test::testSearch().tt.clusterCount(), 1u << 14);
}

// The second amount and the headroom both come off the first. With 400 MiB and 200 MiB, 200 MiB
// less the headroom remains. When nothing remains the result is 0, since an unsigned difference
// below zero would wrap round to a huge size.
TEST(MemoryLimit, TableBytesLeaveTheHeadroomFree) {
  EXPECT_EQ(tableBytesWithin(400 << 20, 200 << 20), (200ull << 20) - MEMORY_HEADROOM);
  EXPECT_EQ(tableBytesWithin(100 << 20, 100 << 20), 0u);
  EXPECT_EQ(tableBytesWithin(10 << 20, 200 << 20), 0u);
}

TEST_F(InfoTest, GuiModeZeroLeavesGuiMode) {
  // Set by hand, so that the 0 below has something to change.
  engine.guiMode = 1;
  info({"GUI_MODE 0"});
  EXPECT_EQ(engine.guiMode, 0);
}

// The argument counts KiB and the reply bytes: 5000 * 1024 = 5120000. Less than 256 KiB is raised
// to 256, and more than 67108864 KiB is lowered to it, so 4294967295 asks for the same 64 GiB. The
// check for 32 bits comes before the clamping: 4295229440 is refused, although its low 32 bits are
// a valid 262144.
TEST_F(InfoTest, HashSizeIsClampedAndAnsweredInBytes) {
  const struct {
    const char* arguments;
    const char* reply;
  } cases[] = {
      {"HASH_SIZE 100", "MESSAGE INFO HASH_SIZE 262144"},
      {"HASH_SIZE 256", "MESSAGE INFO HASH_SIZE 262144"},
      {"HASH_SIZE5000", "MESSAGE INFO HASH_SIZE 5120000"},
      // 64 GiB is more than this machine holds: the old table stays.
      {"HASH_SIZE 67108864", "ERROR cannot allocate a hash table for 68719476736 bytes; the previous table is kept"},
      {"HASH_SIZE 67108865", "ERROR cannot allocate a hash table for 68719476736 bytes; the previous table is kept"},
      {"HASH_SIZE 4294967295", "ERROR cannot allocate a hash table for 68719476736 bytes; the previous table is kept"},
      // Beyond 32 bits: refused, not cut to its low bits.
      {"HASH_SIZE -1", "ERROR bad value for INFO HASH_SIZE: -1"},
      {"HASH_SIZE 4294967296", "ERROR bad value for INFO HASH_SIZE: 4294967296"},
      {"HASH_SIZE 4295229440", "ERROR bad value for INFO HASH_SIZE: 4295229440"},
  };
  for (const auto& c : cases) EXPECT_EQ(info({c.arguments}), std::vector<std::string>{c.reply}) << c.arguments;
  EXPECT_TRUE(info({"HASH_SIZE", "HASH_SIZE X"}).empty());
}

TEST_F(InfoTest, ClampingRules) {
  EXPECT_EQ(hashSizeKiB(0), MIN_HASH_KIB);
  // This 262144 is in KiB, so 256 MiB, and passes unchanged.
  EXPECT_EQ(hashSizeKiB(262144), 262144u);
  // A factor outside 0 to 4 becomes 2, not the nearest bound: 5 and -1 both give 2. The last row
  // would pass as 0 if it were cut to 32 bits.
  const struct {
    int64_t value;
    int factor;
  } factors[] = {{0, 0}, {1, 1}, {4, 4}, {5, 2}, {7, 2}, {-1, 2}, {int64_t(1) << 32, 2}};
  for (const auto& f : factors) EXPECT_EQ(cautionFactor(f.value), f.factor) << f.value;
  EXPECT_TRUE(info({"CAUTION_FACTOR 7", "THREAD_NUM 8"}).empty());
}

// Each group is a binary number with its highest bit first, in widths 5, 1, 4, 4, 1, 2, 1 and 6:
// "01111 0 0101 0100" gives 15, 0, 5, 4. Entry 0 takes no bits and stays 0, as do groups the
// string does not reach.
TEST_F(InfoTest, ParamsBitStringFillsTheEightGroups) {
  const struct {
    const char* arguments;
    std::array<int16_t, EngineParams::COUNT> values;
  } cases[] = {
      {"PARAMS 01111 0 0101 0100 1 00 1 010100 ", {0, 15, 0, 5, 4, 1, 0, 1, 20}},
      {"PARAMS 11111", {0, 31, 0, 0, 0, 0, 0, 0, 0}},
      {"PARAMS 11111X1X1111X1111X1X11X1X111111", {0, 31, 1, 15, 15, 1, 3, 1, 63}},
      {"PARAMS 1111111111111111111111111111111", {0, 31, 1, 15, 15, 1, 3, 1, 63}},  // separators ignored
      {"PARAMS 00001,1", {0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"PARAMS ABC", {}},  // no leading digit: ignored
      {"PARAMS", {}},
  };
  for (const auto& c : cases) {
    Engine fresh(test::testSearch(), "", -1);
    handleInfo(fresh, c.arguments);
    for (int k = 0; k < EngineParams::COUNT; ++k)
      EXPECT_EQ(fresh.params.value[k], c.values[k]) << c.arguments << " entry " << k << " " << EngineParams::NAME[k];
  }
  // A changed width would shift the bits of the groups after it, so the sum is pinned as well.
  int widths = 0;
  for (int width : EngineParams::WIDTH) widths += width;
  EXPECT_EQ(widths, 24);
}

}  // namespace
}  // namespace tavlik
