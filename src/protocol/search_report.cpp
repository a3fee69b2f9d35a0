/*
 * Formats search results as protocol text and watches how the final score moves from one search to
 * the next. infoText builds the lines that realtimeLines wraps for the GUI, and scoreToString
 * serves both infoText and the trend messages. Only ScoreTrend keeps state, so its update must run
 * once per search, in order, with reset between games.
 */
#include "protocol/search_report.h"

#include <algorithm>

#include "search/score.h"

namespace tavlik {

namespace {

// Divisions truncate and the bounds are strict: 10000 prints in full, 10001 as "10k", 10000000 as
// "10000k" and 10000001 as "10M".
std::string nodesText(uint64_t nodes) {
  if (nodes > 10000000000ull) return std::to_string(nodes / 1000000000ull) + "G";
  if (nodes > 10000000ull) return std::to_string(nodes / 1000000ull) + "M";
  if (nodes <= 10000ull) return std::to_string(nodes);
  return std::to_string(nodes / 1000ull) + "k";
}

std::string moveText(Move m, int width, bool guiMode) {
  if (moveKey(m) == 0) return "(none)";
  if (moveKey(m) == MOVE_NULL) return "(0000)";
  return moveToText(m, width, guiMode);
}

std::string pointText(Move m) { return std::to_string(squareX(m)) + "," + std::to_string(squareY(m)); }

}  // namespace

std::string scoreToString(int v) {
  if (v > VALUE_PROVEN - 1) return "+M" + std::to_string(31999 - v);
  // The clamp keeps scores below -31999 at "-M0"; -31995 gives "-M4".
  if (v < -(VALUE_PROVEN - 1)) return "-M" + std::to_string(std::max(v + 31999, 0));
  return std::to_string(v / 4);
}

std::string infoText(const SearchReport& report, bool guiMode) {
  const int64_t elapsed = report.elapsed;
  std::string text;
  for (const PvLine& line : report.lines) {
    if (!text.empty()) text += "\nMESSAGE ";
    text += "depth " + std::to_string(line.depth) + "-" + std::to_string(report.selDepth);
    if (report.multiPvCount != 1) text += " multipv " + std::to_string(line.multiPv);
    text += " ev " + scoreToString(line.score);
    if (line.bound == PvLine::LOWER) text += " lowerbound";
    if (line.bound == PvLine::UPPER) text += " upperbound";
    // Nodes and time belong to the whole report, so each line repeats them. The rate divides by
    // elapsed, which must not be zero.
    text += " n " + nodesText(report.nodes) + " n/ms " + std::to_string(report.nodes / uint64_t(elapsed)) + " tm " +
            std::to_string(elapsed) + " pv";
    for (Move m : line.pv) text += " " + moveText(m, report.boardWidth, guiMode);
  }
  return text;
}

std::vector<std::string> realtimeLines(const SearchReport& report, bool guiMode) {
  std::vector<std::string> lines = {"MESSAGE " + infoText(report, guiMode), "MESSAGE REALTIME REFRESH",
                                    "MESSAGE REALTIME BEST " + pointText(report.best)};
  for (Move m : report.losing) lines.push_back("MESSAGE REALTIME LOSE " + pointText(m));
  return lines;
}

void ScoreTrend::reset() {
  winSeen_ = false;
  maxScoreSeen_ = -VALUE_INFINITE;
  lastScore_ = -VALUE_INFINITE;
}

// Gives at most one message per call. The first call after a reset gives none, since the peak is
// then cur itself and lastScore_ is still at its floor.
std::vector<std::string> ScoreTrend::update(int cur) {
  std::vector<std::string> messages;
  auto say = [&](const char* symbol, int from, int to) {
    messages.push_back(std::string("MESSAGE ") + symbol + scoreToString(from) + " -> " + scoreToString(to));
  };
  maxScoreSeen_ = std::max(maxScoreSeen_, cur);
  if (!winSeen_ && maxScoreSeen_ > VALUE_PROVEN) winSeen_ = true;
  bool goOn = true;
  if (winSeen_) {
    if (cur < -VALUE_PROVEN) {
      say(":-O ", maxScoreSeen_, cur);
      winSeen_ = false;
      maxScoreSeen_ = -VALUE_INFINITE;
      // A lost win has been reported, so the ordinary drop tests below are skipped.
      goOn = false;
    } else if (cur <= VALUE_PROVEN - 1) {
      say(":-{ ", maxScoreSeen_, cur);
      winSeen_ = false;
      maxScoreSeen_ = -VALUE_INFINITE;
      goOn = false;
    }
  }
  if (goOn) {
    if (lastScore_ > 100 && cur < -50) {
      say(":-[ ", lastScore_, cur);
      // Forgetting the peak keeps one fall from being reported again; the next call starts from
      // its own score.
      maxScoreSeen_ = -VALUE_INFINITE;
    } else if (maxScoreSeen_ > 150 && cur < 0 && maxScoreSeen_ - cur > 300) {
      say(":-/ ", maxScoreSeen_, cur);
      maxScoreSeen_ = -VALUE_INFINITE;
    }
  }
  lastScore_ = cur;
  return messages;
}

}  // namespace tavlik
