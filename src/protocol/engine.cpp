#include "protocol/engine.h"

#include "database/database.h"
#include "protocol/database_commands.h"
#include "protocol/game_record.h"
#include "protocol/output.h"
#include "protocol/parse.h"
#include "search/thread.h"

namespace tavlik {

Engine::Engine(SearchContext& searchContext, std::string_view script, int inputFd)
    : search(searchContext),
      position(std::make_unique<Position>(boardWidth, boardHeight)),
      input(std::make_shared<InputQueue>()) {
  queueScript(*input, script);
  if (inputFd >= 0)
    reader.start(input, inputFd);
  else
    input->close();
}

Engine::~Engine() {
  if (database) {
    waitForSearchFinished();  // its last records first
    saveEngineDatabase(*this);
  }
  input->requestStop();
}

void Engine::waitForSearchFinished() { search.threads.main()->waitForSearchFinished(); }

void Engine::searchStarted() { thinking.exchange(1); }

void Engine::searchFinished() { thinking.exchange(0); }

void Engine::iterationReport(const SearchReport& report) {
  for (const std::string& line : realtimeLines(report, guiMode)) send(line);
}

void Engine::searchResult(const SearchResult& result, const SearchReport& report) {
  const int x = squareX(result.move), y = squareY(result.move);
  if (result.rootDepth > 2)
    for (const std::string& line : trend.update(result.score)) send(line);
  playOwn(*this, x, y);
  logExchange("bestmove", moveToText(result.move, report.boardWidth, guiMode));
  // A search stopped before its first iteration ended has no line to show.
  if (result.reportMove && !report.lines.empty()) send("MESSAGE " + infoText(report, guiMode));
  // "thinking" goes down before the answer leaves: a front end may send its
  // next command the moment it reads the move, and that command must not be
  // refused as arriving during the search.
  searchFinished();
  if (result.reportMove) sendPoint(x, y);
}

void Engine::setGuiMode(bool on) { guiMode = on ? 1 : 0; }

bool Engine::readLine(std::string& line, std::string* asTyped) {
  if (!readLineAsTyped(line, LogLine::No)) return false;
  if (asTyped) *asTyped = line;
  upperCase(line);
  logExchange("<-", line);
  return true;
}

bool Engine::readLineAsTyped(std::string& line) { return readLineAsTyped(line, LogLine::Yes); }

bool Engine::readLineAsTyped(std::string& line, LogLine log) {
  if (!input->take(line, &lineArrival)) return false;
  line = trimBlanks(line);
  if (log == LogLine::Yes) logExchange("<-", line);
  return true;
}

}  // namespace tavlik
