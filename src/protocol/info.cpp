#include "protocol/info.h"

#include <string>
#include <vector>

#include "database/database_commands.h"
#include "protocol/command_table.h"
#include "protocol/engine.h"
#include "protocol/parse.h"
#include "search/reductions.h"
#include "search/thread.h"
#include "search/tt.h"

namespace tavlik {

void EngineParams::readBits(std::string_view bits) {
  size_t position = 0;
  for (int k = 1; k < COUNT; ++k) {
    int group = 0;
    for (int i = 0; i < WIDTH[k]; ++i, ++position)
      group = group * 2 + (position < bits.size() && bits[position] == '1');
    value[k] = int16_t(group);
    ++position;  // the separator after the group
  }
}

uint32_t hashSizeKiB(int64_t value) {
  const uint32_t kib = uint32_t(value);
  return kib < MIN_HASH_KIB ? MIN_HASH_KIB : kib > MAX_HASH_KIB ? MAX_HASH_KIB : kib;
}

int cautionFactor(int64_t value) { return value >= 0 && value <= 4 ? int(value) : 2; }

namespace {

// The keys whose effect reaches machinery outside the Engine. Each one is the
// single place where that call belongs.

// A table the machine cannot give leaves the previous one in place.
bool resizeHashTable(Engine& engine, uint64_t bytes) {
  if (engine.search.tt.resize(bytes)) return true;
  engine.sendText("ERROR cannot allocate a hash table for " + std::to_string(bytes) +
                  " bytes; the previous table is kept");
  return false;
}

// 1 to the machine's hardware threads; 0 or less means 1.
void applyThreadNum(Engine& engine, int64_t n) { engine.search.threads.setThreadCount(n > 0 ? size_t(n) : 1); }

void applyCautionFactor(Engine&, int factor) { initReductions(factor); }

int32_t low32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

}  // namespace

void handleInfo(Engine& engine, std::string_view arguments) {
  const InfoSetting setting = splitInfoKey(arguments);
  if (setting.value.empty() || setting.key == InfoKey::FOLDER) return;
  const std::vector<int64_t> numbers = parseNumberList(setting.value, ",");
  if (numbers.empty()) return;
  const int64_t v = numbers[0];

  switch (setting.key) {
    case InfoKey::TIMEOUT_MATCH: engine.timeoutMatch = low32(v); break;
    case InfoKey::TIMEOUT_TURN: engine.timeoutTurn = low32(v); break;
    case InfoKey::TIME_LEFT: engine.timeLeft = low32(v); break;
    case InfoKey::TIME_INCREMENT: engine.timeIncrement = low32(v); break;
    case InfoKey::GAME_TYPE: engine.gameType = low32(v); break;
    case InfoKey::RULE: break;  // the rule is always Renju
    case InfoKey::PARAMS: engine.params.readBits(setting.value); break;
    case InfoKey::MAX_MEMORY:
      if (v < 0) break;
      engine.maxMemory = v == 0 ? DEFAULT_MAX_MEMORY : v;
      resizeHashTable(engine, uint64_t(engine.maxMemory));
      break;
    case InfoKey::GUI_MODE: engine.setGuiMode(low32(v) != 0); break;
    case InfoKey::MATCH_MODE: engine.matchMode = low32(v); break;
    case InfoKey::MAX_DEPTH: engine.maxDepth = low32(v); break;
    case InfoKey::MAX_NODE: engine.maxNodes = v; break;
    case InfoKey::SHOW_DETAIL: engine.showDetail = v > 0; break;
    case InfoKey::USEDATABASE: setUseDatabase(engine, v > 0); break;
    case InfoKey::HASH_SIZE: {
      const uint64_t bytes = uint64_t(hashSizeKiB(v)) * 1024;
      if (resizeHashTable(engine, bytes)) engine.sendHashSize(bytes);
      break;
    }
    case InfoKey::THREAD_NUM: applyThreadNum(engine, v); break;
    case InfoKey::CAUTION_FACTOR: applyCautionFactor(engine, cautionFactor(v)); break;
    case InfoKey::FOLDER:
    case InfoKey::NONE: break;
  }
}

}  // namespace tavlik
