/*
 * Turns the first word of an input line into a table row, and the start of an INFO argument into a
 * key. The table pairs words with functions of one common signature; small adapters choose which
 * form of the arguments a handler gets and fix the mode of handlers that several words share. The
 * lookups scan their tables in order and return the match with the trimmed rest of the text. They
 * run nothing: calling the handler and honouring the row's two flags is the caller's part.
 */
#include "protocol/command_table.h"

#include "protocol/analysis_commands.h"
#include "protocol/bench.h"
#include "protocol/database_commands.h"
#include "protocol/engine.h"
#include "protocol/game_commands.h"
#include "protocol/info.h"
#include "protocol/parse.h"
#include "protocol/search_commands.h"
#include "protocol/swap2.h"
#include "protocol/version.h"

namespace tavlik {

namespace {

// The literals around __DATE__ are joined at compile time, so the build date is the day this file
// was last compiled.
const std::string ABOUT_TEXT = "name=\"" + std::string(ENGINE_NAME) + "\", version=\"" + std::string(ENGINE_VERSION) +
                               "\", build=\"" __DATE__ "\", variant=\"Renju\", author=\"Tavlik developers\", country=\"-\"";

// Rows whose handler needs only the Engine, or the upper-cased arguments.
template <void (*HANDLER)(Engine&)>
void withoutArguments(Engine& engine, const CommandArguments&) {
  // The handler is a template argument, so every instantiation is a plain function whose address
  // fits CommandHandler and can stand in a constexpr table.
  HANDLER(engine);
}
template <void (*HANDLER)(Engine&, std::string_view)>
void withArguments(Engine& engine, const CommandArguments& arguments) {
  // The handler gets a view into arguments.upper, valid only during the call; text it wants to
  // keep must be copied.
  HANDLER(engine, arguments.upper);
}

void about(Engine& engine, const CommandArguments&) { engine.sendText(ABOUT_TEXT); }
// Accepts a word without a reply or an effect of its own; the row's GUI mode flag is all that such
// a command can still bring about.
void ignore(Engine&, const CommandArguments&) {}
void start(Engine& engine, const CommandArguments& arguments) { handleStart(engine, arguments.upper, StartWord::Start); }
void wideStart(Engine& engine, const CommandArguments& arguments) { handleStart(engine, arguments.upper, StartWord::WStart); }
void board(Engine& engine, const CommandArguments&) { handleBoard(engine, AfterBoard::Search); }
void yxBoard(Engine& engine, const CommandArguments&) { handleBoard(engine, AfterBoard::Wait); }
void block(Engine& engine, const CommandArguments&) { readExcluded(engine, ExcludedEdit::Add); }
void blockUndo(Engine& engine, const CommandArguments&) { readExcluded(engine, ExcludedEdit::Remove); }
// Empties the list at once and, unlike block and blockUndo, reads no follow-up lines.
void blockReset(Engine& engine, const CommandArguments&) { engine.excludedSquares.clear(); }
void wrapper(Engine& engine, const CommandArguments&) { engine.wrapperMode = 1; }
void setDatabase(Engine& engine, const CommandArguments& arguments) { handleSetDatabase(engine, arguments.typed); }
// A table size requested at start-up may still be waiting in pendingTableBytes, so it is allocated
// before the handler starts; bench keeps the same order.
void swap2Board(Engine& engine, const CommandArguments&) {
  allocatePendingTable(engine);
  handleSwap2Board(engine);
}
void bench(Engine& engine, const CommandArguments& arguments) {
  allocatePendingTable(engine);
  handleBench(engine, arguments.upper);
}

using enum InSearch;
using enum GuiMode;

// Row order does not affect which command is found, even where one word begins another, because
// lookupCommand also checks where the word ends. A handler marked Allowed can run beside the
// search thread and has to lock what both use, such as the game position. END has no handler, so a
// caller must test for nullptr before calling.
constexpr Command COMMANDS[] = {
    // word                handler                                  during a search  GUI mode
    {"ABOUT",              about,                                   Refused,         Kept},
    {"BEGIN",              withoutArguments<handleBegin>,           Refused,         Kept},
    {"BOARD",              board,                                   Refused,         Kept},
    {"END",                nullptr,                                 Allowed,         Kept},
    {"EVAL",               withoutArguments<handleEval>,            Refused,         Kept},
    {"INFO",               withArguments<handleInfo>,               Refused,         Kept},
    {"PARAMS",             ignore,                                  Refused,         Kept},
    {"PLAY",               withArguments<handlePlay>,               Refused,         Kept},
    {"RECTSTART",          withArguments<handleRectStart>,          Refused,         Kept},
    {"RESTART",            withoutArguments<handleRestart>,         Refused,         Kept},
    {"START",              start,                                   Refused,         Kept},
    {"WSTART",             wideStart,                               Refused,         Kept},
    {"WRAPPER",            wrapper,                                 Refused,         Kept},
    {"SWAP2BOARD",         swap2Board,                              Refused,         Kept},
    {"TAKEBACK",           withArguments<handleTakeBack>,           Refused,         Kept},
    {"TURN",               withArguments<handleTurn>,               Refused,         Kept},
    {"BENCH",              bench,                                   Refused,         Kept},
    {"YXRESULT",           withoutArguments<handleResult>,          Allowed,         Kept},
    {"YXBLOCK",            block,                                   Refused,         Set},
    {"YXBLOCKRESET",       blockReset,                              Refused,         Set},
    {"YXBLOCKUNDO",        blockUndo,                               Refused,         Set},
    {"YXBOARD",            yxBoard,                                 Refused,         Set},
    {"YXHASHCLEAR",        withoutArguments<handleHashClear>,       Refused,         Set},
    {"YXNBEST",            withArguments<handleNBest>,              Refused,         Set},
    {"YXQUERYDATABASEALL", withoutArguments<handleQueryDatabaseAll>, Allowed,        Set},
    {"YXSETDATABASE",      setDatabase,                             Refused,         Set},
    {"YXSHOWFORBID",       withoutArguments<handleShowForbid>,      Refused,         Set},
    {"YXSHOWINFO",         withoutArguments<handleShowInfo>,        Refused,         Set},
    {"YXSTOP",             withoutArguments<handleStop>,            Allowed,         Set},
    {"YXSWAP2STEP2",       ignore,                                  Refused,         Set},  // only sets GUI mode
    {"YXSHOWFORBIDREASON", withoutArguments<handleShowForbidReason>, Refused,        Set},
};

// Indexed by InfoKey value, in lookup order.
constexpr std::string_view INFO_KEY_NAMES[INFO_KEY_COUNT] = {
    "TIMEOUT_MATCH", "TIMEOUT_TURN", "TIME_LEFT",      "TIME_INCREMENT", "GAME_TYPE",   "RULE",
    "FOLDER",        "MAX_MEMORY",   "PARAMS",         "MATCH_MODE",     "GUI_MODE",    "MAX_DEPTH",
    "MAX_NODE",      "HASH_SIZE",    "CAUTION_FACTOR", "THREAD_NUM",     "SHOW_DETAIL", "USEDATABASE",
    "USEBOOK",
};

}  // namespace

// The span views a static array, so it and pointers to its rows stay valid while the program runs.
std::span<const Command> commandTable() { return COMMANDS; }

// The returned row pointer refers to the static table, while the arguments are a string of their
// own and outlive `line`.
CommandLine lookupCommand(std::string_view line) {
  for (const Command& command : COMMANDS) {
    const std::string_view word = command.word;
    if (!line.starts_with(word)) continue;
    // The size is compared first, so the character after the word is read only when there is one.
    // "START 15" has a space at index 5 and gives "15"; "YXBLOCKRESET" has 'R' after YXBLOCK, so
    // that row is passed over and the scan goes on to its own.
    if (line.size() == word.size() || line[word.size()] == ' ')
      return {&command, trimBlanks(line.substr(word.size()))};
  }
  return {nullptr, std::string()};
}

// NONE has the value 19, one past the last name, so it must be caught before the array is indexed.
std::string_view infoKeyName(InfoKey key) { return key == InfoKey::NONE ? "" : INFO_KEY_NAMES[int(key)]; }

// The loop index becomes the InfoKey, so the names and the enum must keep the same order. The
// first name that fits wins: a new key that begins another key's name would have to come after the
// longer one. A missing name would leave an empty entry, which every text starts with.
InfoSetting splitInfoKey(std::string_view text) {
  for (int i = 0; i < INFO_KEY_COUNT; ++i)
    if (text.starts_with(INFO_KEY_NAMES[i])) return {InfoKey(i), trimBlanks(text.substr(INFO_KEY_NAMES[i].size()))};
  return {InfoKey::NONE, std::string()};
}

}  // namespace tavlik
