#include "protocol/engine.h"

#include "database/database.h"
#include "database/database_commands.h"
#include "protocol/game_record.h"
#include "protocol/output.h"
#include "protocol/parse.h"
#include "search/thread.h"

namespace tavlik {

Engine::Engine(std::string_view script, int inputFd)
    : position(std::make_unique<Position>(boardWidth, boardHeight)), input(std::make_shared<InputQueue>()) {
  queueScript(*input, script);
  if (inputFd >= 0)
    startInputReader(input, inputFd);
  else
    input->close();
}

Engine::~Engine() {
  if (database) {
    waitForSearchFinished();  // its last records first
    saveEngineDatabase(*this);
  }
  input->requestStop();
}

void Engine::waitForSearchFinished() { Threads.main()->waitForSearchFinished(); }

void Engine::searchStarted() { thinking.exchange(1); }

void Engine::searchFinished() { thinking.exchange(0); }

void Engine::logBestMove(const std::string& moveText) { logExchange("bestmove", moveText); }

void Engine::playOwnMove(int x, int y) { playOwn(*this, x, y); }

void Engine::setGuiMode(bool on) {
  guiMode = on ? 1 : 0;
  position->setGuiMode(on);
}

bool Engine::readLine(std::string& line, std::string* asTyped) {
  if (!readLineAsTyped(line, false)) return false;
  if (asTyped) *asTyped = line;
  upperCase(line);
  logExchange("<-", line);
  return true;
}

bool Engine::readLineAsTyped(std::string& line) { return readLineAsTyped(line, true); }

bool Engine::readLineAsTyped(std::string& line, bool log) {
  if (!input->take(line, &lineArrival)) return false;
  line = trimBlanks(line);
  if (log) logExchange("<-", line);
  return true;
}

}  // namespace tavlik
