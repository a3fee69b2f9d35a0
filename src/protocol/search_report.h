// How the search's reports read on the wire: the information line, the GUI's
// REALTIME lines and the messages on how the score developed over a game.
//
// Used on the main search thread through the Engine's listener calls.
#pragma once

#include <string>
#include <vector>

#include "search/listener.h"

namespace tavlik {

// Text of a score: "+M3" / "-M4" for proven results (plies to the five),
// otherwise the value / 4.
std::string scoreToString(int v);

// The information text of a report: one "depth ..." line per principal
// variation, joined by "\nMESSAGE " (the caller adds the first "MESSAGE ").
std::string infoText(const SearchReport& report, bool guiMode);

// The lines a GUI in analysis mode gets after an iteration: the information
// line, then REALTIME REFRESH, BEST and one LOSE line per losing root move.
std::vector<std::string> realtimeLines(const SearchReport& report, bool guiMode);

// The score trend over the searches of one game.
class ScoreTrend {
 public:
  // Clear the memory (a new game or a new board).
  void reset();
  // The messages a search's final score `cur` gives, in order (none, one or
  // two lines such as "MESSAGE :-[ 120 -> -60").
  std::vector<std::string> update(int cur);

 private:
  bool winSeen_ = false;
  int maxScoreSeen_ = -32001;
  int lastScore_ = -32001;
};

}  // namespace tavlik
