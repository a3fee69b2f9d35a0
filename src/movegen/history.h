// Move statistics of one search thread: which moves caused cut-offs. The move
// picker orders moves by them; the search prunes and reduces by them and
// keeps them up to date (search/history.h holds the update rules).
//
// Every table is indexed by the 11-bit move index (square plus the X colour
// bit, moveIndex() of move.h): X moves use 1024..2047 and O moves 0..1023, so
// the two colours never mix. The killer move lives in the search stack.
//
// Layout (SearchStats, about 8 MiB, mostly the continuation table):
//   mainHistory[2048]          int16  how often the move was a cut-off move
//   counterMoves[2048]         Move   last cut-off reply to a previous move
//   continuation[2048][2048]   int16  row = an earlier move of the line,
//                                     entry = a later move
// A search stack entry points at the row of the move searched at its ply, so
// reading a continuation score is one indexed load.
//
// Ownership: one SearchStats per search thread, updated only by that thread;
// zeroed at the start of every search (clear()). Allocate it on the heap.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/move.h"

namespace tavlik {

constexpr int HISTORY_SIZE = 2048;

struct ContinuationRow {
  int16_t score[HISTORY_SIZE];

  int16_t& operator[](Move m) { return score[moveIndex(m)]; }
  int16_t operator[](Move m) const { return score[moveIndex(m)]; }
};

struct SearchStats {
  int16_t mainHistory[HISTORY_SIZE];
  Move counterMoves[HISTORY_SIZE];
  ContinuationRow continuation[HISTORY_SIZE];

  void clear() { std::memset(static_cast<void*>(this), 0, sizeof(SearchStats)); }
  int16_t& history(Move m) { return mainHistory[moveIndex(m)]; }
  Move& counterMove(Move previous) { return counterMoves[moveIndex(previous)]; }
  ContinuationRow* rowFor(Move m) { return &continuation[moveIndex(m)]; }
};

}  // namespace tavlik
