#include "protocol/engine.h"

#include "protocol/output.h"
#include "protocol/parse.h"

namespace tavlik {

Engine::Engine(std::string_view script, int inputFd) : input(std::make_shared<InputQueue>()) {
  // The empty 20 x 20 game Position is created here once Position exists.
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

bool Engine::readLine(std::string& line) {
  if (!input->take(line)) return false;
  line = trimBlanks(line);
  logExchange("<-", line);
  return true;
}

}  // namespace tavlik
