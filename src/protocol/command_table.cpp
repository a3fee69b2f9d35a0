#include "protocol/command_table.h"

#include "protocol/parse.h"

namespace tavlik {

namespace {

// Indexed by CommandId value.
constexpr std::string_view COMMAND_WORDS[COMMAND_COUNT] = {
    "ABOUT",   "BEGIN",        "BOARD",        "END",           "EVAL",                // 0-4
    "INFO",    "PARAMS",       "PLAY",         "RECTSTART",     "RESTART",             // 5-9
    "START",   "WSTART",       "WRAPPER",      "SWAP2BOARD",    "TAKEBACK",            // 10-14
    "TURN",    "",             "BENCH",        "YXRESULT",      "YXBLOCK",             // 15-19
    "YXBLOCKRESET", "YXBLOCKUNDO", "YXBOARD",  "YXHASHCLEAR",   "YXNBEST",             // 20-24
    "YXQUERYDATABASEALL", "YXSETDATABASE", "YXSHOWFORBID", "YXSHOWINFO", "YXSTOP",     // 25-29
    "YXSWAP2STEP2", "YXSHOWFORBIDREASON",                                              // 30-31
};

// Indexed by InfoKey value, in lookup order.
constexpr std::string_view INFO_KEY_NAMES[INFO_KEY_COUNT] = {
    "TIMEOUT_MATCH", "TIMEOUT_TURN", "TIME_LEFT",      "TIME_INCREMENT", "GAME_TYPE",   "RULE",
    "FOLDER",        "MAX_MEMORY",   "PARAMS",         "MATCH_MODE",     "GUI_MODE",    "MAX_DEPTH",
    "MAX_NODE",      "HASH_SIZE",    "CAUTION_FACTOR", "THREAD_NUM",     "SHOW_DETAIL", "USEDATABASE",
};

}  // namespace

std::string_view commandWord(CommandId id) { return COMMAND_WORDS[int(id)]; }

bool runsDuringSearch(CommandId id) {
  return id == CommandId::END || id == CommandId::YXSTOP || id == CommandId::YXQUERYDATABASEALL ||
         id == CommandId::YXRESULT;
}

// The YX commands are numbered from YXRESULT (18) on.
bool setsGuiMode(CommandId id) { return id > CommandId::YXRESULT; }

CommandLine lookupCommand(std::string_view line) {
  for (int i = 0; i < COMMAND_COUNT; ++i) {
    const std::string_view word = COMMAND_WORDS[i];
    if (word.empty() || !line.starts_with(word)) continue;
    if (line.size() == word.size() || line[word.size()] == ' ')
      return {CommandId(i), trimBlanks(line.substr(word.size()))};
  }
  return {CommandId::UNKNOWN, std::string()};
}

std::string_view infoKeyName(InfoKey key) { return key == InfoKey::NONE ? "" : INFO_KEY_NAMES[int(key)]; }

InfoSetting splitInfoKey(std::string_view text) {
  for (int i = 0; i < INFO_KEY_COUNT; ++i)
    if (text.starts_with(INFO_KEY_NAMES[i])) return {InfoKey(i), trimBlanks(text.substr(INFO_KEY_NAMES[i].size()))};
  return {InfoKey::NONE, std::string()};
}

}  // namespace tavlik
