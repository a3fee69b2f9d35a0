#include "protocol/command_table.h"

#include <gtest/gtest.h>

namespace tavlik {
namespace {

TEST(LookupCommand, EveryWordIsRecognisedAloneAndWithArguments) {
  int words = 0;
  for (int i = 0; i < COMMAND_COUNT; ++i) {
    const CommandId id = CommandId(i);
    if (id == CommandId::UNKNOWN) continue;
    ++words;
    const std::string word(commandWord(id));
    SCOPED_TRACE(word);
    EXPECT_EQ(lookupCommand(word).id, id);
    const CommandLine withArguments = lookupCommand(word + "  1,2 \r");
    EXPECT_EQ(withArguments.id, id);
    EXPECT_EQ(withArguments.arguments, "1,2");
    EXPECT_EQ(lookupCommand(word + "\t1").id, CommandId::UNKNOWN);
    EXPECT_EQ(lookupCommand(word + "X").id, CommandId::UNKNOWN);
  }
  EXPECT_EQ(words, 31);
}

TEST(LookupCommand, WordMustEndAtASpaceOrTheLineEnd) {
  const struct {
    const char* line;
    CommandId id;
    const char* arguments;
  } cases[] = {
      {"YXBLOCKRESET", CommandId::YXBLOCKRESET, ""},
      {"YXBLOCK 1,2", CommandId::YXBLOCK, "1,2"},
      {"YXBLOCKUNDO", CommandId::YXBLOCKUNDO, ""},
      {"START 15", CommandId::START, "15"},
      {"WSTART 15", CommandId::WSTART, "15"},
      {"RECTSTART 10,15", CommandId::RECTSTART, "10,15"},
      {"RESTART", CommandId::RESTART, ""},
      {"START15", CommandId::UNKNOWN, ""},
      {"START\t15", CommandId::UNKNOWN, ""},
      {"BOARDS", CommandId::UNKNOWN, ""},
      {"YXSHOWFORBID", CommandId::YXSHOWFORBID, ""},
      {"YXSHOWFORBIDREASON", CommandId::YXSHOWFORBIDREASON, ""},
      {"YXSHOWFORBIDR", CommandId::UNKNOWN, ""},
      {" START 15", CommandId::UNKNOWN, ""},  // lines arrive trimmed
      {"start 15", CommandId::UNKNOWN, ""},   // and upper-cased
      {"END   ", CommandId::END, ""},
      {"INFO TIMEOUT_TURN 5000", CommandId::INFO, "TIMEOUT_TURN 5000"},
      {"", CommandId::UNKNOWN, ""},
  };
  for (const auto& c : cases) {
    const CommandLine command = lookupCommand(c.line);
    EXPECT_EQ(command.id, c.id) << c.line;
    EXPECT_EQ(command.arguments, c.arguments) << c.line;
  }
}

TEST(CommandTable, GuiModeAndSearchModeSets) {
  for (int i = 0; i < COMMAND_COUNT; ++i) {
    const CommandId id = CommandId(i);
    const std::string_view word = commandWord(id);
    EXPECT_EQ(setsGuiMode(id), word.starts_with("YX") && id != CommandId::YXRESULT) << word;
  }
  EXPECT_TRUE(runsDuringSearch(CommandId::END));
  EXPECT_TRUE(runsDuringSearch(CommandId::YXSTOP));
  EXPECT_TRUE(runsDuringSearch(CommandId::YXQUERYDATABASEALL));
  EXPECT_TRUE(runsDuringSearch(CommandId::YXRESULT));
  int allowed = 0;
  for (int i = 0; i < COMMAND_COUNT; ++i) allowed += runsDuringSearch(CommandId(i));
  EXPECT_EQ(allowed, 4);
}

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
  for (int i = 0; i < INFO_KEY_COUNT; ++i)
    EXPECT_EQ(splitInfoKey(std::string(infoKeyName(InfoKey(i))) + " 1").key, InfoKey(i)) << infoKeyName(InfoKey(i));
}

}  // namespace
}  // namespace tavlik
