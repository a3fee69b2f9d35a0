// The protocol's commands and INFO keys, and the lookups that recognise them
// at the start of an (upper-cased) input line.
//
// Every command is one row of the command table: its word, its handler,
// whether it may run while a search thinks, and whether it switches the engine
// to GUI mode before its own work. The command loop (app/command_loop.cpp)
// looks a line up here and applies the row.
//
// A command word matches when the line begins with it and the line ends there
// or goes on with a space (a tab does not count), so "START15" and "START\t15"
// are not START. An INFO key matches whatever follows it: "TIMEOUT_TURN5000"
// is TIMEOUT_TURN with the value "5000".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavlik {

class Engine;

// What a handler gets besides the Engine: the text after the command word,
// trimmed, upper-cased and as typed (for paths and free text).
struct CommandArguments {
  std::string upper;
  std::string typed;
};

using CommandHandler = void (*)(Engine& engine, const CommandArguments& arguments);

// May the command run while a search thinks? Every other one is refused.
enum class InSearch : bool { Refused, Allowed };
// Does the command switch the engine to GUI mode before its own work? Every
// YX command does except YXRESULT.
enum class GuiMode : bool { Kept, Set };

struct Command {
  std::string_view word;
  CommandHandler handler;  // nullptr only for END, on which the loop ends
  InSearch inSearch;
  GuiMode guiMode;
};

// Every command, one row each.
std::span<const Command> commandTable();

struct CommandLine {
  const Command* command;  // nullptr when the line's word is in no row
  std::string arguments;   // the rest of the line after the word, trimmed
};

// Recognises the command word at the start of `line`. Without a match the
// command is nullptr and the arguments are empty.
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
  USEBOOK,
  NONE,
};
constexpr int INFO_KEY_COUNT = 19;

// The key's name as on the wire ("" for NONE).
std::string_view infoKeyName(InfoKey key);

struct InfoSetting {
  InfoKey key;
  std::string value;  // the rest of the text after the key, trimmed; empty for NONE
};

// Splits an INFO argument into its key and value text.
InfoSetting splitInfoKey(std::string_view text);

}  // namespace tavlik
