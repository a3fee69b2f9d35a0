/*
 * Builds the two texts afresh on each call from the engine's constants; the usage ends with its
 * own line break, while the version line has none and leaves it to the caller.
 */
#include "app/usage.h"

#include "protocol/version.h"

namespace tavlik {

std::string usageText() {
  // The literals after the name are joined by the compiler into one. The words and the 350 MiB
  // default are plain text here, so a change to readOptions or DEFAULT_MAX_MEMORY has to be
  // repeated by hand.
  return std::string(ENGINE_NAME) +
         ", a Renju engine.\n"
         "\n"
         "Usage: pbrain-tavlik [WORD ...]\n"
         "\n"
         "Without words it reads protocol commands (START, BEGIN, TURN, BOARD, INFO, END,\n"
         "YX...) on standard input, one a line, and answers on standard output: this is\n"
         "how GUIs and match managers start it. Words are read in any case; a later word\n"
         "overrides an earlier one; unknown words are skipped.\n"
         "\n"
         "  BENCH              search the benchmark positions, print nodes and speed, exit\n"
         "  HASH_SIZE n        hash table of n KiB (default 350 MiB)\n"
         "  THREADS n          search threads\n"
         "  MULTIPV n          principal variations reported by each search\n"
         "  DATABASE path      open this opening database before the first command\n"
         "  COMMANDS text      run these protocol lines first ('#' is a blank, '$' a new line)\n"
         "  TRACE DEBUG INFO WARN ERROR   accepted and ignored\n"
         "  -h, --help         print this help and exit\n"
         "  --version          print the version and exit\n"
         "\n"
         "Manual: README.md, docs/protocol.md and docs/analysis.md in the source folder.\n";
}

// Converting the constants to std::string first makes each + a string concatenation.
std::string versionLine() { return std::string(ENGINE_NAME) + " " + std::string(ENGINE_VERSION); }

}  // namespace tavlik
