#include "protocol/database_commands.h"

#include <mutex>
#include <vector>

#include "database/database.h"
#include "protocol/engine.h"
#include "protocol/parse.h"
#include "search/root.h"

namespace tavlik {

void saveEngineDatabase(Engine& engine) {
  if (!engine.database) return;
  if (const std::string error = saveDatabase(*engine.database); !error.empty()) engine.sendText("ERROR " + error);
}

void openDatabase(Engine& engine, const std::string& path) {
  engine.waitForSearchFinished();  // the last search may still be adding its records
  engine.databasePath = path;
  auto fresh = std::make_unique<OpeningDatabase>(path);
  saveEngineDatabase(engine);
  engine.database = std::move(fresh);
  // A damaged file is reported and left alone: the engine goes on without a
  // database, so nothing is ever saved over it.
  if (const std::string error = loadDatabase(*engine.database); !error.empty()) {
    engine.database.reset();
    engine.sendText("ERROR " + error);
  }
}

void setUseDatabase(Engine& engine, bool on) {
  engine.waitForSearchFinished();
  engine.useDatabase = on ? 1 : 0;
  if (!on) saveEngineDatabase(engine);
}

void handleSetDatabase(Engine& engine, const std::string& typedArgument) {
  std::string path = typedArgument;
  if (!path.empty() || engine.readLineAsTyped(path)) openDatabase(engine, path);
}

namespace {

// Reads the query's move list into engine.queryList; false (after the error
// line) on a line that is neither "x,y" nor contains "DONE", after a list
// with a point off the square field ("ERROR bad coordinates" each), or when
// the input ends first.
bool readQueryList(Engine& engine) {
  engine.queryList.clear();
  std::string line;
  bool bad = false;
  while (engine.readLine(line)) {
    if (line.find("DONE") != std::string::npos) return !bad;
    const std::vector<int64_t> numbers = parseNumberList(line, ",");
    if (numbers.size() != 2) {
      engine.sendText("ERROR x,y or DONE expected after YXQUERYDATABASEALL");
      return false;
    }
    // A coordinate beyond the square field would alias another square: the
    // list is read to its end but not answered.
    if (numbers[0] < 0 || numbers[0] >= MAX_BOARD || numbers[1] < 0 || numbers[1] >= MAX_BOARD) {
      engine.sendText("ERROR bad coordinates");
      bad = true;
      continue;
    }
    engine.queryList.push_back(Move(makeSquare(int(numbers[0]), int(numbers[1]))));
  }
  return false;
}

std::string queryLine(Square s, const DatabaseValue& v) {
  return "MESSAGE DATABASE " + std::to_string(squareX(s)) + " " + std::to_string(squareY(s)) + " " +
         std::to_string(unsigned(v.label)) + " " + std::to_string(v.score) + " " + std::to_string(v.depth);
}

}  // namespace

void handleQueryDatabaseAll(Engine& engine) {
  if (!readQueryList(engine)) return;
  if (!engine.useDatabase) {
    engine.sendMessage("DATABASE DONE");
    return;
  }
  engine.sendMessage("DATABASE REFRESH");
  // Between searches, let the last one finish adding its records first (no
  // search can start meanwhile: only this thread starts them).
  if (!engine.thinking.load()) engine.waitForSearchFinished();
  const OpeningDatabase* db = engine.database.get();
  if (!db) {
    engine.sendMessage("DATABASE DONE");
    return;
  }

  std::vector<Move> candidates;
  int width, height;
  {
    std::lock_guard<std::mutex> guard(engine.positionLock);
    candidates = candidateMoves(*engine.position);
    width = engine.position->width();
    height = engine.position->height();
  }
  std::vector<uint32_t> moves(engine.queryList.begin(), engine.queryList.end());
  for (Move g : candidates) {
    moves.push_back(squareOf(g));
    const DatabaseValue v = queryDatabase(*db, canonicalKey(moves, width, height));
    moves.pop_back();
    if (v.depth != 0) engine.sendText(queryLine(squareOf(g), v));
  }
  engine.sendMessage("DATABASE DONE");
}

}  // namespace tavlik
