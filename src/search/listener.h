// What the search needs from the front end that started it: raising and
// lowering the "thinking" flag, sending lines, playing the chosen move on the
// game board, and the opening database. The protocol's Engine implements it;
// the benchmark and the tests search without one.
//
// Every call comes from the main search thread. sendLine() must log and print
// one whole line (the front end serialises output between threads).
#pragma once

#include <string>

namespace tavlik {

class MainThread;
class OpeningDatabase;

class SearchListener {
 public:
  virtual ~SearchListener() = default;

  virtual void searchStarted() = 0;   // raise "thinking"
  virtual void searchFinished() = 0;  // lower "thinking"
  virtual bool detailWanted() const = 0;  // GUI asked for analysis detail
  virtual void sendLine(const std::string& line) = 0;
  virtual void logBestMove(const std::string& moveText) = 0;
  // Play the engine's move on the game board (reports an error line itself
  // when the square is off the board or taken).
  virtual void playOwnMove(int x, int y) = 0;
  // The database to consult and extend, or null when none is open or its use
  // is switched off.
  virtual OpeningDatabase* activeDatabase() = 0;
};

}  // namespace tavlik
