// The command loop: takes one input line at a time, recognises its command,
// applies the search-mode guard and runs the command's handler, until END or
// the end of input. Runs on the command thread; searches run elsewhere, so the
// loop keeps reading while one thinks and can accept a stop request.
#pragma once

#include <string>

namespace tavlik {

class Engine;

// Runs until END or the end of input. Either way a running search is waited
// for, and a wrapper gets "MESSAGE END".
void runCommandLoop(Engine& engine);

// Handles one line taken from the input, as typed (the command word and the
// keys are matched without regard to case); false when it was END.
bool runCommand(Engine& engine, const std::string& typed);

}  // namespace tavlik
