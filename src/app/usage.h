// What the program prints for --help (-h) and --version. Both are answered
// before any start-up work (no log folder, no tables) and end the program.
#pragma once

#include <string>

namespace tavlik {

// A short usage: the command-line words and where the manual is.
std::string usageText();

// One line: the engine's name and version, e.g. "Tavlik 0.1-main-1".
std::string versionLine();

}  // namespace tavlik
