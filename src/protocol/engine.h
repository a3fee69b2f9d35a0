// The Engine: the front end's single game object. It owns the game Position
// and holds the settings that INFO changes, the flags the search and the
// database consult, the list of excluded squares, the input queue the command
// loop reads from and the output operations through which every reply leaves.
//
// Threads: the Engine belongs to the command thread. The search thread reads
// its settings and flags, raises and lowers `thinking` (the only field both
// threads write) and sends lines; every send operation is safe from any thread
// (each line is logged and printed whole, never interleaved with another).
// The search thread changes the game Position only to play its final move,
// through playOwn, which holds `positionLock`; the commands that may run
// during a search and read the Position take the same lock. Every other use
// of the Position is on the command thread between searches.
// The reader thread touches only the shared input queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "protocol/info.h"
#include "protocol/input.h"
#include "protocol/search_report.h"
#include "search/listener.h"

namespace tavlik {

class SearchContext;

class Engine : public SearchListener {
 public:
  // Queues the start-up script, then starts the reader thread on `inputFd`.
  // With a negative `inputFd` no reader starts and the input ends after the
  // script (used by tests that feed a handler its lines). Searches run on
  // `search`, which must outlive the Engine.
  Engine(SearchContext& search, std::string_view script, int inputFd = 0);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- Input ---------------------------------------------------------------
  // Takes the next queued line, trims it, upper-cases it (command words,
  // keys and DONE are matched in upper case) and logs it with the mark "<-".
  // `asTyped`, when given, receives the trimmed line in its original case.
  // Returns false, without waiting, once the input has ended and every queued
  // line has been taken.
  bool readLine(std::string& line, std::string* asTyped = nullptr);
  // The same for a line that is a path or free text: trimmed, case kept, and
  // logged as typed.
  bool readLineAsTyped(std::string& line);

  // Steady-clock ms at which the last line taken arrived, and at which the
  // command being run arrived (set by the command loop; 0 before any).
  int64_t lineArrival = 0;
  int64_t commandArrival = 0;

  // --- Output (output.cpp); numbers in plain decimal --------------------
  void send(std::string_view text);                                    // log "->", then print
  void sendText(std::string_view text) { send(text); }
  void sendMessage(std::string_view text);                             // "MESSAGE " t
  void sendJoined(std::string_view a, std::string_view b);             // a b
  void sendPoint(int x, int y);                                        // x "," y
  void sendMoveError(std::string_view prefix, int64_t x, int64_t y);   // prefix x "," y "]"
  void sendTakebackError(int x, int y, int64_t content);              // "ERROR takeback move [x,y] = v"
  void sendMessagePoint(std::string_view text, int64_t a, int64_t b);  // "MESSAGE " t a "," b
  void sendHashSize(uint64_t bytes);                                   // "MESSAGE INFO HASH_SIZE " n
  void sendMessageArrow(std::string_view text, std::string_view a, std::string_view b);  // "MESSAGE " t a " -> " b

  // --- Search ---------------------------------------------------------------
  // Blocks until a running search has ended and answered.
  void waitForSearchFinished();

  // What the search thread calls (search/listener.h).
  void searchStarted() override;
  void searchFinished() override;
  bool iterationReportsWanted() const override { return guiMode && showDetail; }
  void iterationReport(const SearchReport& report) override;
  void searchResult(const SearchResult& result, const SearchReport& report) override;
  // The open database while its use is switched on, else null.
  OpeningDatabase* activeDatabase() override { return useDatabase && database ? database.get() : nullptr; }

  // The search context: threads, transposition table, limits.
  SearchContext& search;
  // Principal variations each search reports (YXNBEST, MULTIPV).
  size_t multiPv = 1;
  // Score trend over the game's searches (the ":-[" messages).
  ScoreTrend trend;

  // --- Settings changed by INFO (info.cpp) --------------------------------
  // Times in ms, never negative. A turn limit of 0 that was given means
  // "answer as fast as possible" when a match clock runs, so whether the
  // turn limit and the time left were ever given is recorded too.
  int32_t timeoutTurn = 0;        // ms per move
  int32_t timeoutMatch = 0;       // ms for the whole game; 0: no match clock
  int32_t timeLeft = 0;           // ms left for the game
  int32_t timeIncrement = 0;      // ms added per move
  bool timeoutTurnGiven = false;
  bool timeoutMatchGiven = false;
  bool timeLeftGiven = false;
  int64_t maxMemory = DEFAULT_MAX_MEMORY;  // bytes
  // The start-up table request (bytes) not allocated yet; 0 when none is
  // pending (info.h, allocatePendingTable).
  uint64_t pendingTableBytes = 0;
  int32_t maxDepth = 28;
  int64_t maxNodes = 0;           // 0: no node limit
  int32_t gameType = 0;           // stored only
  int32_t matchMode = 1;          // stored only
  EngineParams params;            // stored only
  uint8_t showDetail = 0;         // read by the search's analysis output
  uint8_t useDatabase = 0;
  uint8_t useBook = 1;            // timed move requests may answer from the opening book

  // Board size along x and y; parsePoint checks points against them.
  int32_t boardWidth = MAX_BOARD;
  int32_t boardHeight = MAX_BOARD;

  // GUI mode: letter-and-number move notation, two-number START and the
  // real-time analysis lines. Set by YX commands and INFO GUI_MODE through
  // setGuiMode.
  uint8_t guiMode = 0;
  void setGuiMode(bool on);

  // Raised by the search when it starts, lowered after it has answered; while
  // it is up the command loop refuses most commands.
  std::atomic<uint8_t> thinking{0};

  uint8_t wrapperMode = 0;              // WRAPPER: answer END with "MESSAGE END"
  std::vector<Move> excludedSquares;    // squares only; copied into every search
  std::vector<Move> queryList;          // moves of the last database query

  // The game: an empty 20 x 20 board at first, replaced (never cleared in
  // place) when a new board starts or one is read. Never null.
  std::unique_ptr<Position> position;
  // Held by the search thread while it plays its final move on `position`,
  // and by the commands that read `position` while a search may be running.
  std::mutex positionLock;

  // The opening database (null until one is opened) and its file. Replaced
  // and saved by the database commands (protocol/database_commands.h) and
  // saved when the Engine ends.
  std::unique_ptr<OpeningDatabase> database;
  std::string databasePath;

 private:
  enum class LogLine : bool { No, Yes };
  bool readLineAsTyped(std::string& line, LogLine log);
  std::shared_ptr<InputQueue> input;
  InputReader reader;  // after input: it is destroyed first, once the stop mark is set
};

}  // namespace tavlik
