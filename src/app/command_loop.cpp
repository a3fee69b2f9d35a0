#include "app/command_loop.h"

#include <string>

#include "protocol/command_table.h"
#include "protocol/engine.h"
#include "protocol/parse.h"
#include "search/thread.h"

namespace tavlik {

namespace {

// END stops a running search on every thread; at the end of input it runs to
// its normal end (a script piped in still gets its whole search). Either way
// the search answers, then a wrapper gets its goodbye.
void finishSession(Engine& engine, bool stopSearch) {
  if (stopSearch) engine.search.threads.requestStop();
  engine.waitForSearchFinished();
  if (engine.wrapperMode) engine.sendMessage("END");
}

}  // namespace

bool runCommand(Engine& engine, const std::string& typed) {
  std::string line = typed;
  upperCase(line);
  const CommandLine found = lookupCommand(line);
  const Command* command = found.command;

  if (engine.thinking.load() && (command == nullptr || command->inSearch == InSearch::Refused)) {
    engine.sendText("MESSAGE : BAD COMMAND " + line + " IN SEARCH MODE");
    return true;
  }
  if (command == nullptr) {
    engine.sendJoined("UNKNOWN ", line);
    return true;
  }
  if (command->handler == nullptr) return false;  // END
  if (command->guiMode == GuiMode::Set) engine.setGuiMode(true);
  // Upper-casing keeps every byte in place, so the word has the same length
  // in the typed line.
  command->handler(engine, {found.arguments, trimBlanks(std::string_view(typed).substr(command->word.size()))});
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
