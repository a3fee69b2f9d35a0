// The protocol's command words and INFO keys, and the lookups that recognise
// them at the start of an (upper-cased) input line.
//
// A command word matches when the line begins with it and the line ends there
// or goes on with a space (a tab does not count), so "START15" and "START\t15"
// are not START. An INFO key matches whatever follows it: "TIMEOUT_TURN5000"
// is TIMEOUT_TURN with the value "5000".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlik {

// Command values as the protocol numbers them; UNKNOWN stands for a line
// whose command word is in no row.
enum class CommandId : uint8_t {
  ABOUT = 0,
  BEGIN = 1,
  BOARD = 2,
  END = 3,
  EVAL = 4,
  INFO = 5,
  PARAMS = 6,
  PLAY = 7,
  RECTSTART = 8,
  RESTART = 9,
  START = 10,
  WSTART = 11,
  WRAPPER = 12,
  SWAP2BOARD = 13,
  TAKEBACK = 14,
  TURN = 15,
  UNKNOWN = 16,
  BENCH = 17,
  YXRESULT = 18,
  YXBLOCK = 19,
  YXBLOCKRESET = 20,
  YXBLOCKUNDO = 21,
  YXBOARD = 22,
  YXHASHCLEAR = 23,
  YXNBEST = 24,
  YXQUERYDATABASEALL = 25,
  YXSETDATABASE = 26,
  YXSHOWFORBID = 27,
  YXSHOWINFO = 28,
  YXSTOP = 29,
  YXSWAP2STEP2 = 30,
  YXSHOWFORBIDREASON = 31,
};
constexpr int COMMAND_COUNT = 32;

// The word of a command ("" for UNKNOWN).
std::string_view commandWord(CommandId id);

// Commands that run while a search is thinking; every other one is refused.
bool runsDuringSearch(CommandId id);

// Commands that switch the engine to GUI mode before their own work: every
// YX command except YXRESULT.
bool setsGuiMode(CommandId id);

struct CommandLine {
  CommandId id;
  std::string arguments;  // the rest of the line after the word, trimmed
};

// Recognises the command word at the start of `line`. Without a match the id
// is UNKNOWN and the arguments are empty.
CommandLine lookupCommand(std::string_view line);

// INFO keys in lookup order; NONE for a text that starts with none of them.
enum class InfoKey : uint8_t {
  TIMEOUT_MATCH,
  TIMEOUT_TURN,
  TIME_LEFT,
  TIME_INCREMENT,
  GAME_TYPE,
  RULE,
  FOLDER,
  MAX_MEMORY,
  PARAMS,
  MATCH_MODE,
  GUI_MODE,
  MAX_DEPTH,
  MAX_NODE,
  HASH_SIZE,
  CAUTION_FACTOR,
  THREAD_NUM,
  SHOW_DETAIL,
  USEDATABASE,
  NONE,
};
constexpr int INFO_KEY_COUNT = 18;

// The key's name as on the wire ("" for NONE).
std::string_view infoKeyName(InfoKey key);

struct InfoSetting {
  InfoKey key;
  std::string value;  // the rest of the text after the key, trimmed; empty for NONE
};

// Splits an INFO argument into its key and value text.
InfoSetting splitInfoKey(std::string_view text);

}  // namespace tavlik
