/*
 * Passes word lists to readOptions and compares the returned StartOptions with tables of expected
 * fields. Words are read left to right: a keyword in any letter case takes the next word as its
 * value, and a later valid value replaces an earlier one.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace tavlik {
namespace {

using Words = std::vector<std::string>;

// HASH_SIZE counts units of 1024 bytes, so 262144 gives 268435456 and "12abc" gives 12 * 1024 =
// 12288. In a COMMANDS value '#' becomes a space and '$' a line break. Words such as TRACE or
// "whatever" take no value, so a BENCH after them still counts.
TEST(ReadOptions, KeywordsValuesAndDefaults) {
  const struct {
    Words words;
    int64_t threads, multiPv, hashBytes;
    bool bench;
    std::string database, script;
  } cases[] = {
      {{}, 1, 1, DEFAULT_MAX_MEMORY, false, "", ""},
      {{"HASH_SIZE", "262144", "COMMANDS", "START#15$BEGIN"}, 1, 1, 268435456, false, "", "START 15\nBEGIN"},
      {{"hash_size", "0", "threads", "0", "multipv", "0"}, 1, 1, DEFAULT_MAX_MEMORY, false, "", ""},
      {{"Threads", "4", "MultiPV", "3", "Bench"}, 4, 3, DEFAULT_MAX_MEMORY, true, "", ""},
      {{"THREADS", "-2", "MULTIPV", "x7", "HASH_SIZE", "-5"}, 1, 1, DEFAULT_MAX_MEMORY, false, "", ""},
      {{"HASH_SIZE", "12abc"}, 1, 1, 12288, false, "", ""},                       // atoi: leading digits
      {{"HASH_SIZE", "99999999999"}, 1, 1, DEFAULT_MAX_MEMORY, false, "", ""},     // refused: too large
      {{"MULTIPV", "2", "MULTIPV", "5"}, 1, 5, DEFAULT_MAX_MEMORY, false, "", ""},  // later wins
      {{"HASH_SIZE", "100", "HASH_SIZE"}, 1, 1, 102400, false, "", ""},          // no value: unchanged
      {{"THREADS"}, 1, 1, DEFAULT_MAX_MEMORY, false, "", ""},
      {{"DATABASE", "openings.db", "DATABASE"}, 1, 1, DEFAULT_MAX_MEMORY, false, "openings.db", ""},
      {{"COMMANDS", "ABOUT$$END", "COMMANDS"}, 1, 1, DEFAULT_MAX_MEMORY, false, "", "ABOUT\n\nEND"},
      {{"TRACE", "debug", "Info", "WARN", "ERROR", "whatever", "BENCH"}, 1, 1, DEFAULT_MAX_MEMORY, true, "", ""},
      {{"COMMANDS", "BENCH"}, 1, 1, DEFAULT_MAX_MEMORY, false, "", "BENCH"},      // a value is not a keyword
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    // The rows have no names, so the joined words identify the failing one.
    SCOPED_TRACE(shown);
    const StartOptions options = readOptions(c.words);
    EXPECT_EQ(options.threads, c.threads);
    EXPECT_EQ(options.multiPv, c.multiPv);
    EXPECT_EQ(options.hashBytes, c.hashBytes);
    EXPECT_EQ(options.bench, c.bench);
    EXPECT_EQ(options.databasePath, c.database);
    EXPECT_EQ(options.script, c.script);
  }
}

// Only the dashed forms count, in any letter case, and "-v" is not among them. They are also found
// after a complete keyword and value pair.
TEST(ReadOptions, HelpAndVersionWords) {
  const struct {
    Words words;
    bool help, version;
  } cases[] = {
      {{}, false, false},
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--HELP"}, true, false},
      {{"--version"}, false, true},
      {{"HASH_SIZE", "1024", "--version"}, false, true},
      {{"COMMANDS", "--help"}, false, false},  // a value is not a keyword
      {{"help", "-help", "version", "-v"}, false, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    SCOPED_TRACE(shown);
    const StartOptions options = readOptions(c.words);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
  }
}

// The error list is what proves a refusal here. 4294968320 is 2^32 + 1024, so cutting it to 32
// bits would also give 1024 * 1024 = 1048576 bytes, the value kept from the first pair.
// 2147483647, the largest signed 32-bit number, is still accepted.
TEST(ReadOptions, NumbersBeyond32BitsAreRefusedNotTruncated) {
  const struct {
    Words words;
    int64_t threads, multiPv, hashBytes;
    Words errors;
  } cases[] = {
      {{"HASH_SIZE", "1024", "HASH_SIZE", "4294968320"}, 1, 1, 1048576, {"ERROR bad value for HASH_SIZE: 4294968320"}},
      {{"MULTIPV", "3", "MULTIPV", "4294967296"}, 1, 3, DEFAULT_MAX_MEMORY, {"ERROR bad value for MULTIPV: 4294967296"}},
      {{"THREADS", "-4294967297"}, 1, 1, DEFAULT_MAX_MEMORY, {"ERROR bad value for THREADS: -4294967297"}},
      {{"MULTIPV", "2147483647"}, 1, 2147483647, DEFAULT_MAX_MEMORY, {}},
  };
  for (const auto& c : cases) {
    const StartOptions options = readOptions(c.words);
    // The message reads words[1], so each row of this table needs at least two words.
    EXPECT_EQ(options.threads, c.threads) << c.words[1];
    EXPECT_EQ(options.multiPv, c.multiPv) << c.words[1];
    EXPECT_EQ(options.hashBytes, c.hashBytes) << c.words[1];
    EXPECT_EQ(options.errors, c.errors) << c.words[1];
  }
}

}  // namespace
}  // namespace tavlik
