#include "protocol/info.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/command_table.h"
#include "protocol/database_commands.h"
#include "protocol/engine.h"
#include "protocol/parse.h"
#include "search/memory.h"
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

std::optional<int64_t> infoValueInRange(InfoKey key, int64_t v) {
  switch (key) {
    case InfoKey::TIMEOUT_MATCH:
    case InfoKey::TIMEOUT_TURN:
    case InfoKey::TIME_INCREMENT:
    case InfoKey::MAX_DEPTH:
      if (v < 0 || v > INT32_MAX) return std::nullopt;
      return v;
    case InfoKey::TIME_LEFT:
      if (v > INT32_MAX) return std::nullopt;
      return std::max<int64_t>(v, 0);  // a clock already run out has nothing left
    case InfoKey::GAME_TYPE:
    case InfoKey::MATCH_MODE:
      if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
      return v;
    case InfoKey::MAX_NODE:
    case InfoKey::MAX_MEMORY:
      // INT64_MAX may have been saturated by the parser from a larger number.
      if (v == INT64_MAX || (key == InfoKey::MAX_NODE && v < 0)) return std::nullopt;
      return v;
    case InfoKey::HASH_SIZE:
      if (v < 0 || v > int64_t(UINT32_MAX)) return std::nullopt;
      return v;
    default: return v;
  }
}

uint64_t processFootprint(uint64_t tableBytes) {
  const uint64_t size = processVirtualBytes();
  return size > tableBytes ? size - tableBytes : 0;
}

int cautionFactor(int64_t value) { return value >= 0 && value <= 4 ? int(value) : 2; }

namespace {

// The keys whose effect reaches machinery outside the Engine. Each one is the
// single place where that call belongs.

// A table the machine cannot give leaves the previous one in place.
bool resizeHashTable(Engine& engine, uint64_t bytes, uint32_t clusters) {
  engine.pendingTableBytes = 0;
  if (engine.search.tt.resizeClusters(clusters)) return true;
  engine.sendText("ERROR cannot allocate a hash table for " + std::to_string(bytes) +
                  " bytes; the previous table is kept");
  return false;
}

bool resizeHashTable(Engine& engine, uint64_t bytes) {
  return resizeHashTable(engine, bytes, TranspositionTable::clustersFor(bytes));
}

// MAX_MEMORY: the table the request asks for, made smaller when the process
// as it stands (pattern tables, stacks, allocator) plus that table would
// pass the limit. Below the smallest workable limit, one error line and the
// smallest table.
bool applyMemoryLimit(Engine& engine, uint64_t limit) {
  const uint64_t fitting = tableBytesWithin(limit, processFootprint(engine.search.tt.mappedBytes()));
  uint32_t clusters = TranspositionTable::clustersFor(limit);
  while (clusters > TranspositionTable::MIN_CLUSTERS && uint64_t(clusters) * sizeof(TTCluster) > fitting)
    clusters >>= 1;
  if (uint64_t(clusters) * sizeof(TTCluster) > fitting)
    engine.sendText("ERROR max_memory " + std::to_string(limit) + " is below what the engine needs; " +
                    "going on with the smallest hash table");
  return resizeHashTable(engine, limit, clusters);
}

// Answers a value that the key's setting cannot hold.
void refuseValue(Engine& engine, const InfoSetting& setting) {
  engine.sendText("ERROR bad value for INFO " + std::string(infoKeyName(setting.key)) + ": " + setting.value);
}

// 1 to the machine's hardware threads; 0 or less means 1.
void applyThreadNum(Engine& engine, int64_t n) { engine.search.threads.setThreadCount(n > 0 ? size_t(n) : 1); }

void applyCautionFactor(Engine&, int factor) { initReductions(factor); }

}  // namespace

void allocatePendingTable(Engine& engine) {
  if (engine.pendingTableBytes != 0) resizeHashTable(engine, engine.pendingTableBytes);
}

void handleInfo(Engine& engine, std::string_view arguments) {
  const InfoSetting setting = splitInfoKey(arguments);
  if (setting.value.empty() || setting.key == InfoKey::FOLDER) return;
  const std::vector<int64_t> numbers = parseNumberList(setting.value, ",");
  if (numbers.empty()) return;
  const std::optional<int64_t> checked = infoValueInRange(setting.key, numbers[0]);
  if (!checked) {
    refuseValue(engine, setting);
    return;
  }
  const int64_t v = *checked;

  switch (setting.key) {
    case InfoKey::TIMEOUT_MATCH:
      engine.timeoutMatch = int32_t(v);
      engine.timeoutMatchGiven = true;
      break;
    case InfoKey::TIMEOUT_TURN:
      engine.timeoutTurn = int32_t(v);
      engine.timeoutTurnGiven = true;
      break;
    case InfoKey::TIME_LEFT:
      engine.timeLeft = int32_t(v);
      engine.timeLeftGiven = true;
      break;
    case InfoKey::TIME_INCREMENT: engine.timeIncrement = int32_t(v); break;
    case InfoKey::GAME_TYPE: engine.gameType = int32_t(v); break;
    case InfoKey::RULE: break;  // the rule is always Renju
    case InfoKey::PARAMS: engine.params.readBits(setting.value); break;
    case InfoKey::MAX_MEMORY: {
      if (v < 0) break;
      const int64_t limit = v == 0 ? DEFAULT_MAX_MEMORY : v;
      if (applyMemoryLimit(engine, uint64_t(limit))) engine.maxMemory = limit;
      break;
    }
    case InfoKey::GUI_MODE: engine.setGuiMode(v != 0); break;
    case InfoKey::MATCH_MODE: engine.matchMode = int32_t(v); break;
    case InfoKey::MAX_DEPTH: engine.maxDepth = int32_t(v); break;
    case InfoKey::MAX_NODE: engine.maxNodes = v; break;
    case InfoKey::SHOW_DETAIL: engine.showDetail = v > 0; break;
    case InfoKey::USEDATABASE: setUseDatabase(engine, v > 0); break;
    case InfoKey::USEBOOK: engine.useBook = v > 0; break;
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
