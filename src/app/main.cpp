// Program entry: start-up, then the command loop (or the benchmark), then
// shutdown. Every normal end exits with status 0.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "app/options.h"
#include "app/usage.h"
#include "board/patterns.h"
#include "platform/platform.h"
#include "protocol/bench.h"
#include "protocol/database_commands.h"
#include "protocol/engine.h"
#include "protocol/fatal.h"
#include "protocol/output.h"
#include "protocol/xorshift.h"
#include "search/memory.h"
#include "search/reductions.h"
#include "search/thread.h"
#include "search/tt.h"

int main(int argc, char** argv) {
  using namespace tavlik;

  limitAllocatorArenas();
  installTerminationHandler();
  platform::setUpStandardStreams();
  seedRandomGenerator();
  const std::vector<std::string> words(argv + 1, argv + argc);
  const StartOptions options = readOptions(words);
  if (options.help || options.version) {
    // Answered before any start-up work: no log folder, no tables.
    std::fputs((options.help ? usageText() : versionLine() + "\n").c_str(), stdout);
    return 0;
  }
  Logger::createFolder();
  initReductions(CAUTION_FACTOR_DEFAULT);
  initPatternTables();  // both line-table sets and the combined classes, before any Position exists
  SearchContext search;
  search.threads.setThreadCount(size_t(options.threads));
  const uint64_t tableBytes = uint64_t(options.hashBytes);

  if (options.bench) {
    // The benchmark runs here; standard input is never read.
    if (!search.tt.resize(tableBytes)) return 1;  // no memory for the table
    for (const std::string& error : options.errors) printLine(error);
    runBench(search, benchLimitOfCommandLine(words));
    return 0;
  }

  // The table starts at its smallest; the size asked for here is allocated
  // when first needed, so that a front end's memory limit comes first.
  const uint64_t wanted = uint64_t(TranspositionTable::clustersFor(tableBytes)) * sizeof(TTCluster);
  if (!memoryCanHold(wanted) || !search.tt.resizeClusters(TranspositionTable::MIN_CLUSTERS)) return 1;

  {
    Engine engine(search, options.script);
    engine.multiPv = size_t(options.multiPv);
    engine.pendingTableBytes = tableBytes;
    for (const std::string& error : options.errors) engine.sendText(error);
    if (!options.databasePath.empty()) openDatabase(engine, options.databasePath);
    runCommandLoop(engine);
  }
  return 0;
}
