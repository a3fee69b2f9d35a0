// Reading a search's answer from the engine binary in end-to-end tests: the
// lines it sends while it thinks, then its move "x,y".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace tavlik::test {

struct SearchAnswer {
  std::vector<std::string> lines;  // everything sent before the move
  std::string move;                // "x,y"; empty when no answer came in time
  // The information lines ("MESSAGE depth ..."), in order.
  std::vector<std::string> infoLines() const {
    std::vector<std::string> info;
    for (const std::string& line : lines)
      if (line.starts_with("MESSAGE depth ")) info.push_back(line);
    return info;
  }
};

inline bool isMoveLine(const std::string& line) {
  return line.find(',') != std::string::npos && line.find_first_not_of("0123456789,") == std::string::npos;
}

// Reads lines until the move arrives.
inline SearchAnswer awaitAnswer(EngineProcess& engine, EngineProcess::Millis timeout = EngineProcess::TIMEOUT) {
  SearchAnswer answer;
  while (std::optional<std::string> line = engine.readLine(timeout)) {
    if (isMoveLine(*line)) {
      answer.move = *line;
      break;
    }
    answer.lines.push_back(*line);
  }
  return answer;
}

// The depth D of an information line "MESSAGE depth D-S ...", or -1.
inline int infoDepth(const std::string& line) {
  const std::string prefix = "MESSAGE depth ";
  if (!line.starts_with(prefix)) return -1;
  const size_t dash = line.find('-', prefix.size());
  return dash == std::string::npos ? -1 : std::stoi(line.substr(prefix.size(), dash - prefix.size()));
}

}  // namespace tavlik::test
