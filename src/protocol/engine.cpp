#include "protocol/engine.h"

#include "protocol/output.h"
#include "protocol/parse.h"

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
  // The opening database is saved and freed here once it exists.
  input->requestStop();
}

void Engine::setGuiMode(bool on) {
  guiMode = on ? 1 : 0;
  position->setGuiMode(on);
}

bool Engine::readLine(std::string& line) {
  if (!input->take(line)) return false;
  line = trimBlanks(line);
  logExchange("<-", line);
  return true;
}

}  // namespace tavlik
