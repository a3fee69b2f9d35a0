#include "protocol/search_request.h"

#include "protocol/engine.h"

namespace tavlik {

void startSearch(Engine& engine) { engine.sendText("ERROR search is not available yet"); }

void resetGameMemory(Engine&) {}

}  // namespace tavlik
