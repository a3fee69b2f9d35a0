#include "app/command_loop.h"

#include <string>

#include "app/version.h"
#include "protocol/analysis_commands.h"
#include "protocol/bench.h"
#include "protocol/command_table.h"
#include "protocol/database_commands.h"
#include "protocol/engine.h"
#include "protocol/game_commands.h"
#include "protocol/info.h"
#include "protocol/parse.h"
#include "protocol/search_commands.h"
#include "protocol/swap2.h"
#include "search/thread.h"

namespace tavlik {

namespace {

const std::string ABOUT_TEXT = "name=\"" + std::string(ENGINE_NAME) + "\", version=\"" + std::string(ENGINE_VERSION) +
                               "\", build=\"" __DATE__ "\", variant=\"Renju\", author=\"Tavlik developers\", country=\"-\"";

// END stops a running search on every thread; at the end of input it runs to
// its normal end (a script piped in still gets its whole search). Either way
// the search answers, then a wrapper gets its goodbye.
void finishSession(Engine& engine, bool stopSearch) {
  if (stopSearch) engine.search.threads.requestStop();
  engine.waitForSearchFinished();
  if (engine.wrapperMode) engine.sendMessage("END");
}

// A command whose handler is not built yet answers one line.
void answerNotAvailable(Engine& engine, CommandId id) {
  engine.sendJoined("ERROR ", std::string(commandWord(id)) + " is not available yet");
}

// Runs the handler of a recognised command other than END. `arguments` are
// upper-cased; `typedArguments` keep their case, for paths and free text.
void dispatch(Engine& engine, CommandId id, const std::string& arguments, const std::string& typedArguments) {
  switch (id) {
    case CommandId::ABOUT: engine.sendText(ABOUT_TEXT); break;
    case CommandId::BEGIN: handleBegin(engine); break;
    case CommandId::BOARD: handleBoard(engine, true); break;
    case CommandId::EVAL: handleEval(engine); break;
    case CommandId::INFO: handleInfo(engine, arguments); break;
    case CommandId::PARAMS: break;
    case CommandId::PLAY: handlePlay(engine, arguments); break;
    case CommandId::RECTSTART: handleRectStart(engine, arguments); break;
    case CommandId::RESTART: handleRestart(engine); break;
    case CommandId::START: handleStart(engine, arguments, false); break;
    case CommandId::WSTART: handleStart(engine, arguments, true); break;
    case CommandId::TAKEBACK: handleTakeBack(engine, arguments); break;
    case CommandId::TURN: handleTurn(engine, arguments); break;
    case CommandId::YXRESULT: handleResult(engine); break;
    case CommandId::YXBLOCK: readExcluded(engine, true); break;
    case CommandId::YXBLOCKUNDO: readExcluded(engine, false); break;
    case CommandId::YXBLOCKRESET: engine.excludedSquares.clear(); break;
    case CommandId::YXBOARD: handleBoard(engine, false); break;
    case CommandId::YXSHOWFORBID: handleShowForbid(engine); break;
    case CommandId::YXSHOWFORBIDREASON: handleShowForbidReason(engine); break;
    case CommandId::WRAPPER: engine.wrapperMode = 1; break;
    case CommandId::YXSWAP2STEP2: break;  // GUI mode only, set before dispatch
    case CommandId::YXNBEST: handleNBest(engine, arguments); break;
    case CommandId::YXSTOP: handleStop(engine); break;
    case CommandId::YXHASHCLEAR: handleHashClear(engine); break;
    case CommandId::YXSHOWINFO: handleShowInfo(engine); break;
    case CommandId::YXSETDATABASE: handleSetDatabase(engine, typedArguments); break;
    case CommandId::YXQUERYDATABASEALL: handleQueryDatabaseAll(engine); break;
    case CommandId::SWAP2BOARD:
      allocatePendingTable(engine);
      handleSwap2Board(engine);
      break;
    case CommandId::BENCH:
      allocatePendingTable(engine);
      handleBench(engine, arguments);
      break;
    default: answerNotAvailable(engine, id); break;
  }
}

}  // namespace

bool runCommand(Engine& engine, const std::string& typed) {
  std::string line = typed;
  upperCase(line);
  const CommandLine command = lookupCommand(line);
  // Upper-casing keeps every byte in place, so the word has the same length
  // in the typed line.
  const std::string typedArguments = trimBlanks(std::string_view(typed).substr(commandWord(command.id).size()));

  if (engine.thinking.load() && !runsDuringSearch(command.id)) {
    engine.sendText("MESSAGE : BAD COMMAND " + line + " IN SEARCH MODE");
    return true;
  }
  if (command.id == CommandId::END) return false;
  if (command.id == CommandId::UNKNOWN) {
    engine.sendJoined("UNKNOWN ", line);
    return true;
  }
  if (setsGuiMode(command.id)) engine.setGuiMode(true);
  dispatch(engine, command.id, command.arguments, typedArguments);
  return true;
}

void runCommandLoop(Engine& engine) {
  std::string line, typed;
  bool endCommand = false;
  while (engine.readLine(line, &typed)) {
    engine.commandArrival = engine.lineArrival;
    if (!runCommand(engine, typed)) {
      endCommand = true;
      break;
    }
  }
  finishSession(engine, endCommand);
}

}  // namespace tavlik
