/*
 * Checks how a line of input is split into a known word and the rest, first for commands and then
 * for the keys of INFO. The two lookups differ on purpose in these tests: a command word must be
 * followed by a space or the end of the line, while an INFO key matches as a bare prefix. Several
 * tests walk the real table or key list, so a new entry is covered without being named here.
 */
#include "protocol/command_table.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tavlik {
namespace {

TEST(LookupCommand, EveryWordIsRecognisedAloneAndWithArguments) {
  for (const Command& row : commandTable()) {
    const std::string word(row.word);
    SCOPED_TRACE(word);
    EXPECT_EQ(lookupCommand(word).command, &row);
    // Blanks on both sides of the arguments go, the carriage return included, while a tab straight
    // after the word below means no command.
    const CommandLine withArguments = lookupCommand(word + "  1,2 \r");
    EXPECT_EQ(withArguments.command, &row);
    EXPECT_EQ(withArguments.arguments, "1,2");
    EXPECT_EQ(lookupCommand(word + "\t1").command, nullptr);
    EXPECT_EQ(lookupCommand(word + "X").command, nullptr);
  }
  // Fixes the table's size, so adding or removing a command means changing this number too.
  EXPECT_EQ(commandTable().size(), 31u);
}

// Some words begin with another whole word, as YXBLOCKRESET does with YXBLOCK. The full word has
// to decide: YXSHOWFORBIDR lies between two real commands and matches neither.
TEST(LookupCommand, WordMustEndAtASpaceOrTheLineEnd) {
  const struct {
    const char* line;
    const char* word;  // "" for no command
    const char* arguments;
  } cases[] = {
      {"YXBLOCKRESET", "YXBLOCKRESET", ""},
      {"YXBLOCK 1,2", "YXBLOCK", "1,2"},
      {"YXBLOCKUNDO", "YXBLOCKUNDO", ""},
      {"START 15", "START", "15"},
      {"WSTART 15", "WSTART", "15"},
      {"RECTSTART 10,15", "RECTSTART", "10,15"},
      {"RESTART", "RESTART", ""},
      {"START15", "", ""},
      {"START\t15", "", ""},
      {"BOARDS", "", ""},
      {"YXSHOWFORBID", "YXSHOWFORBID", ""},
      {"YXSHOWFORBIDREASON", "YXSHOWFORBIDREASON", ""},
      {"YXSHOWFORBIDR", "", ""},
      {" START 15", "", ""},  // lines arrive trimmed
      {"start 15", "", ""},   // and upper-cased
      {"END   ", "END", ""},
      {"INFO TIMEOUT_TURN 5000", "INFO", "TIMEOUT_TURN 5000"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const CommandLine command = lookupCommand(c.line);
    EXPECT_EQ(command.command ? command.command->word : "", c.word) << c.line;
    EXPECT_EQ(command.arguments, c.arguments) << c.line;
  }
}

TEST(CommandTable, GuiModeAndSearchModeSets) {
  std::vector<std::string_view> allowed;
  for (const Command& row : commandTable()) {
    EXPECT_EQ(row.guiMode == GuiMode::Set, row.word.starts_with("YX") && row.word != "YXRESULT") << row.word;
    if (row.inSearch == InSearch::Allowed) allowed.push_back(row.word);
    // Only END has no handler: the command loop ends on it.
    EXPECT_EQ(row.handler == nullptr, row.word == "END") << row.word;
  }
  // The list is compared in table order, so moving one of these four rows past another fails as
  // well.
  EXPECT_EQ(allowed, (std::vector<std::string_view>{"END", "YXRESULT", "YXQUERYDATABASEALL", "YXSTOP"}));
}

// What follows the key is its value, trimmed: MAX_NODES 5 matches MAX_NODE and leaves "S 5". A tab
// may follow a key, but a blank before it prevents the match, and an unknown key yields an empty
// value.
TEST(SplitInfoKey, KeyNeedsNoBlankAfterIt) {
  const struct {
    const char* text;
    InfoKey key;
    const char* value;
  } cases[] = {
      {"TIMEOUT_TURN 5000", InfoKey::TIMEOUT_TURN, "5000"},
      {"TIMEOUT_TURN5000", InfoKey::TIMEOUT_TURN, "5000"},
      {"TIMEOUT_MATCH  300000 ", InfoKey::TIMEOUT_MATCH, "300000"},
      {"TIME_LEFT", InfoKey::TIME_LEFT, ""},
      {"TIME_INCREMENT 0", InfoKey::TIME_INCREMENT, "0"},
      {"MAX_NODES 5", InfoKey::MAX_NODE, "S 5"},
      {"HASH_SIZE\t100", InfoKey::HASH_SIZE, "100"},
      {"FOLDER C:\\TEMP", InfoKey::FOLDER, "C:\\TEMP"},
      {"PARAMS 01111 0 0101", InfoKey::PARAMS, "01111 0 0101"},
      {"USEDATABASE 1", InfoKey::USEDATABASE, "1"},
      {"CAUTION_FACTOR 3", InfoKey::CAUTION_FACTOR, "3"},
      {"UNKNOWN_KEY 1", InfoKey::NONE, ""},
      {" TIMEOUT_TURN 1", InfoKey::NONE, ""},
      {"", InfoKey::NONE, ""},
  };
  for (const auto& c : cases) {
    const InfoSetting setting = splitInfoKey(c.text);
    EXPECT_EQ(setting.key, c.key) << c.text;
    EXPECT_EQ(setting.value, c.value) << c.text;
  }
  // Every key must be found by its own name. This would fail if a shorter key that begins a longer
  // name were matched in its place.
  for (int i = 0; i < INFO_KEY_COUNT; ++i)
    EXPECT_EQ(splitInfoKey(std::string(infoKeyName(InfoKey(i))) + " 1").key, InfoKey(i)) << infoKeyName(InfoKey(i));
}

}  // namespace
}  // namespace tavlik
