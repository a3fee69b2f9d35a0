// The Engine: the front end's single game object. It holds the settings that
// INFO changes, the flags the search and the database consult, the list of
// excluded squares, the input queue the command loop reads from and the
// output operations through which every reply leaves.
//
// Threads: the Engine belongs to the command thread. The search thread reads
// its settings and flags, raises and lowers `thinking` (the only field both
// threads write) and sends lines; every send operation is safe from any thread
// (each line is logged and printed whole, never interleaved with another).
// The reader thread touches only the shared input queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"
#include "protocol/info.h"
#include "protocol/input.h"

namespace tavlik {

class Engine {
 public:
  // Queues the start-up script, then starts the reader thread on `inputFd`.
  // With a negative `inputFd` no reader starts and the input ends after the
  // script (used by tests that feed a handler its lines).
  explicit Engine(std::string_view script, int inputFd = 0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- Input ---------------------------------------------------------------
  // Takes the next queued line, trims it and logs it with the mark "<-".
  // Returns false, without waiting, once the input has ended and every queued
  // line has been taken.
  bool readLine(std::string& line);

  // --- Output (output.cpp); numbers in plain decimal --------------------
  void send(std::string_view text);                                    // log "->", then print
  void sendText(std::string_view text) { send(text); }
  void sendMessage(std::string_view text);                             // "MESSAGE " t
  void sendJoined(std::string_view a, std::string_view b);             // a b
  void sendPoint(int x, int y);                                        // x "," y
  void sendMoveError(std::string_view prefix, int x, int y);           // prefix x "," y "]"
  void sendTakebackError(int x, int y, int64_t content);              // "ERROR takeback move [x,y] = v"
  void sendMessagePoint(std::string_view text, int64_t a, int64_t b);  // "MESSAGE " t a "," b
  void sendHashSize(uint64_t bytes);                                   // "MESSAGE INFO HASH_SIZE " n
  void sendMessageArrow(std::string_view text, std::string_view a, std::string_view b);  // "MESSAGE " t a " -> " b

  // --- Search hooks -------------------------------------------------------
  // Blocks until a running search has ended and answered. No search exists
  // yet, so there is nothing to wait for.
  void waitForSearchFinished() {}

  // --- Settings changed by INFO (info.cpp) --------------------------------
  int32_t timeoutTurn = 0;        // ms per move
  int32_t timeoutMatch = 0;       // ms for the whole game
  int32_t timeLeft = 0;           // ms left for the game
  int32_t timeIncrement = 0;      // ms added per move
  int64_t maxMemory = DEFAULT_MAX_MEMORY;  // bytes
  int32_t maxDepth = 28;
  int64_t maxNodes = 0;           // 0: no node limit
  int32_t gameType = 0;           // stored only
  int32_t matchMode = 1;          // stored only
  EngineParams params;            // stored only
  uint8_t showDetail = 0;         // read by the search's analysis output
  uint8_t useDatabase = 0;

  // Board size along x and y; parsePoint checks points against them.
  int32_t boardWidth = MAX_BOARD;
  int32_t boardHeight = MAX_BOARD;

  // GUI mode: letter-and-number move notation, two-number START and the
  // real-time analysis lines. Set by YX commands and INFO GUI_MODE; copied
  // into every search position.
  uint8_t guiMode = 0;

  // Raised by the search when it starts, lowered after it has answered; while
  // it is up the command loop refuses most commands.
  std::atomic<uint8_t> thinking{0};

  uint8_t wrapperMode = 0;              // WRAPPER: answer END with "MESSAGE END"
  std::vector<Move> excludedSquares;    // squares only; copied into every search
  std::string databasePath;             // the opening database's file, if any
  std::vector<Move> queryList;          // moves of the last database query

  // The owned game Position and the opening database join these fields when
  // they exist.

 private:
  std::shared_ptr<InputQueue> input;
};

}  // namespace tavlik
