#include "protocol/search_commands.h"

#include <vector>

#include "board/position.h"
#include "protocol/engine.h"
#include "protocol/parse.h"
#include "protocol/search_request.h"
#include "search/thread.h"
#include "search/tt.h"

namespace tavlik {

int64_t legalMoveCount(const Position& pos) {
  const int64_t empty = int64_t(pos.width()) * pos.height() - int64_t(pos.stoneCount());
  return pos.blackToMove() ? empty - pos.classCount(pos.black(), CLASS_FORBIDDEN) : empty;
}

// The count stays in force for later searches; a bad count keeps the old one
// and the search still runs. On a finished game only the search request's own
// answer comes.
void handleNBest(Engine& engine, std::string_view arguments) {
  const std::vector<int64_t> numbers = parseNumberList(arguments, ",");
  if (!gameIsOver(*engine.position)) {
    if (numbers.size() == 1 && numbers[0] >= 1 && numbers[0] <= legalMoveCount(*engine.position))
      engine.multiPv = size_t(numbers[0]);
    else
      engine.sendText("ERROR bad PV count");
  }
  startSearch(engine);
}

void handleStop(Engine& engine) { engine.search.threads.requestStop(); }

void handleHashClear(Engine& engine) { engine.search.tt.clear(); }

void handleShowInfo(Engine& engine) {
  engine.sendText("MESSAGE INFO MAX_THREAD_NUM " + std::to_string(hardwareThreads()));
  engine.sendText("MESSAGE INFO MAX_HASH_SIZE 26");
}

}  // namespace tavlik
