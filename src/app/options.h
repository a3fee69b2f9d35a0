// Start-up options from the command line. Each word is compared with the
// keywords ignoring case; a keyword that takes a value consumes the next word.
// Unknown words are skipped; a later keyword overrides an earlier one.
//
//   TRACE DEBUG INFO WARN ERROR   accepted and ignored (one log level only)
//   BENCH                         run the benchmark instead of the protocol
//   THREADS n                     search threads (n <= 0 gives 1)
//   MULTIPV n                     principal variations (n <= 0 gives 1)
//   HASH_SIZE n                   table size n KiB (n <= 0 gives 350 MiB)
//   DATABASE path                 opening database opened before the first command
//   COMMANDS text                 protocol lines run before standard input:
//                                 '#' becomes a blank and '$' a line break
//   -h, --help                    print the usage and exit
//   --version                     print the version and exit
//
// Numbers convert like atoi: optional sign, leading digits, anything else 0.
// A number beyond the 32-bit range is refused: the option keeps its value and
// the refusal is listed in `errors`. A value keyword as the last word has no
// value and changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/info.h"

namespace tavlik {

struct StartOptions {
  int64_t threads = 1;
  int64_t multiPv = 1;
  int64_t hashBytes = DEFAULT_MAX_MEMORY;
  bool bench = false;
  bool help = false;
  bool version = false;
  std::string databasePath;
  std::string script;
  std::vector<std::string> errors;  // "ERROR ..." lines for refused values
};

// `words` are the arguments after the program name.
StartOptions readOptions(const std::vector<std::string>& words);

}  // namespace tavlik
