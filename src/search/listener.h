// What the search tells the front end that started it, and what it needs from
// it. The search sends structured reports; the listener turns them into
// protocol lines. The protocol's Engine implements it; the benchmark and the
// tests search without one.
//
// Every call comes from the main search thread.
#pragma once

#include <cstdint>
#include <vector>

#include "board/move.h"

namespace tavlik {

class OpeningDatabase;

// One principal variation of a report. A line shows the depth and score of
// its latest finished search; `bound` marks a score that an unfinished
// aspiration search left outside its window.
struct PvLine {
  enum Bound : uint8_t { EXACT, LOWER, UPPER };
  int multiPv = 1;  // 1-based index of the line
  int depth = 0;
  int score = 0;
  Bound bound = EXACT;
  std::vector<Move> pv;
};

// The state of a search after an iteration, or at its end.
struct SearchReport {
  int selDepth = 0;
  int multiPvCount = 1;        // lines asked for (the "multipv" field shows when above 1)
  uint64_t nodes = 0;          // all threads
  int64_t elapsed = 0;         // ms since the request arrived, at least 1
  int boardWidth = 0;          // for the move notation
  std::vector<PvLine> lines;
  Move best = MOVE_NONE;       // first move of the best line
  std::vector<Move> losing;    // root moves proven to lose
};

// The end of a search that found a move.
struct SearchResult {
  Move move = MOVE_NONE;
  int score = 0;
  int rootDepth = 0;           // iterations started
  bool reportMove = true;      // send the information line and the move
};

class SearchListener {
 public:
  virtual ~SearchListener() = default;

  virtual void searchStarted() = 0;   // raise "thinking"
  virtual void searchFinished() = 0;  // lower "thinking"
  // Whether reports after each iteration are wanted (GUI analysis detail).
  virtual bool iterationReportsWanted() const = 0;
  virtual void iterationReport(const SearchReport& report) = 0;
  // The search ends with a move: play it on the game board, answer, and lower
  // "thinking" before the answer leaves. `report` is the final state.
  virtual void searchResult(const SearchResult& result, const SearchReport& report) = 0;
  // The database to consult and extend, or null when none is open or its use
  // is switched off.
  virtual OpeningDatabase* activeDatabase() = 0;
};

}  // namespace tavlik
