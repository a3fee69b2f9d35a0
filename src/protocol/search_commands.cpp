#include "protocol/search_commands.h"

#include <vector>

#include "protocol/engine.h"
#include "protocol/parse.h"
#include "protocol/search_request.h"
#include "search/thread.h"
#include "search/tt.h"

namespace tavlik {

// The count stays in force for later searches; a bad count keeps the old one
// and the search still runs.
void handleNBest(Engine& engine, std::string_view arguments) {
  const std::vector<int64_t> numbers = parseNumberList(arguments, ",");
  if (numbers.size() == 1 && numbers[0] > 0)
    engine.multiPv = size_t(numbers[0]);
  else
    engine.sendText("ERROR bad PV count");
  startSearch(engine);
}

void handleStop(Engine& engine) { engine.search.threads.requestStop(); }

void handleHashClear(Engine& engine) { engine.search.tt.clear(); }

void handleShowInfo(Engine& engine) {
  engine.sendText("MESSAGE INFO MAX_THREAD_NUM " + std::to_string(hardwareThreads()));
  engine.sendText("MESSAGE INFO MAX_HASH_SIZE 26");
}

}  // namespace tavlik
