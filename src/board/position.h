// The Position: the board on which the game is played and on which each search
// thread searches, with everything the threat machinery derives from the
// stones kept up to date move by move.
//
// A stone changes one cell in each of the four lines through its square; every
// cell whose 11-cell window changed gets its line entry fetched again from the
// pattern tables, the touched squares get their combined classes recomputed
// (Black's refined by the Renju rules), and the threat lists, class counts,
// can-four flags, score accumulator, candidate area and hash key are updated.
// All per-move data live in a stack of state records, so undo is little more
// than dropping the top record.
//
// Colour index: 0 = X (the engine's own stones), 1 = O. Per-colour data are
// stored X first. sideToMove is 1 when X is to move, 0 when O is.
//
// Ownership: a Position belongs to one thread at a time (the command thread for
// the game, each search thread for its copy). Operations do not validate their
// input: callers check that a square is on the board and empty.
#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/patterns.h"

namespace tavlik {

class SearchThread;

constexpr int MAX_STATES = 403;        // root + 402 moves (game + search plies)
constexpr int MAX_MOVE_LIST = 640;
constexpr int CANDIDATE_ROWS = 26;     // row j is x = j - 3; bit k is y = k - 3
constexpr int CLASS_COUNT = 11;
// Threat list capacity: one entry per (square, direction) whose line code for
// the list's colour is above 5; bounded by the squares of the largest board.
constexpr int MAX_THREATS = 4 * MAX_BOARD * MAX_BOARD;
// Squares whose classes one stone may recompute: the update masks of the four
// directions, the stone itself, and Black's re-check candidates (threat list).
constexpr int MAX_CHANGED = 4 * 10 + 1 + MAX_THREATS;

constexpr uint64_t SIDE_KEY = 0x03C6B276BF9A11AFull;

struct ThreatList {
  uint32_t count;
  Move entries[MAX_THREATS];
};

// One record per ply. The head (up to `key`) is copied by every make; the
// threat lists are copied entry by entry up to their counts.
struct StateRecord {
  uint32_t candidate[CANDIDATE_ROWS];
  int16_t classCount[2][CLASS_COUNT];   // [colour][class], on-board squares
  int32_t score;                        // incremental evaluation term, + for X
  uint8_t canFour[2];                   // colour has a square of class 4,5,7,8,9
  uint16_t savedMask[4];                // update mask used per direction by the last stone
  uint64_t key;
  Move pending;                         // pushed but not yet applied (0 if none)
  uint32_t changedCount;
  ThreatList threats[2];
  Square changed[MAX_CHANGED];          // squares whose classes the last stone recomputed
  uint16_t savedClasses[MAX_CHANGED];   // their class pairs before
};

class Position {
 public:
  Position(int width, int height);
  Position(const Position&) = delete;
  Position& operator=(const Position&) = delete;

  void reset();
  // Become a replay of the source's move list; owner is the search thread (or null).
  void copyFrom(const Position& source, SearchThread* owner);
  // Same stones with X and O exchanged, side to move flipped; X becomes Black.
  void exchangeColours();
  void makeMove(Move m);
  void pushDeferred(Move m);
  void applyPending();
  void undoMove(Move m);
  void addBoundingBox();

  // --- readers -------------------------------------------------------------
  int width() const { return width_; }
  int height() const { return height_; }
  bool onBoard(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  uint32_t cell(Square s) const { return board_[s]; }
  bool isEmpty(Square s) const { return board_[s] == 0; }
  LineEntry entry(Square s, int dir) const { return entries_[s][dir]; }
  int squareClass(Square s, int colourIndex) const { return (classes_[s] >> (8 * colourIndex)) & 0xFF; }
  uint16_t classPairAt(Square s) const { return classes_[s]; }
  int32_t positional(Square s) const { return positional_[s]; }
  uint32_t emptyRow(int x) const { return emptyRows_[x]; }
  bool inCandidateArea(Square s) const {
    return (state_->candidate[squareX(s) + 3] >> (squareY(s) + 3)) & 1;
  }

  const StateRecord& state() const { return *state_; }
  StateRecord& state() { return *state_; }
  int classCount(int colourIndex, int cls) const { return state_->classCount[colourIndex][cls]; }
  const ThreatList& threats(int colourIndex) const { return state_->threats[colourIndex]; }
  uint64_t key() const { return state_->key; }

  uint32_t blackOwner() const { return blackOwner_; }
  int blackIndex() const { return blackOwner_ == COLOUR_X ? 0 : 1; }
  int sideToMove() const { return sideToMove_; }
  int moverIndex() const { return sideToMove_ ? 0 : 1; }
  uint32_t moverColour() const { return sideToMove_ ? COLOUR_X : COLOUR_O; }
  void setSideToMove(int side) { sideToMove_ = uint8_t(side); }
  void setBlackOwner(uint32_t colour) { blackOwner_ = colour; }

  uint64_t stoneCount() const { return stoneCount_; }
  uint64_t blockCount() const { return blockCount_; }
  uint64_t openingCount() const { return openingCount_; }
  void setOpeningCount(uint64_t n) { openingCount_ = n; }
  const uint32_t* moveList() const { return moveList_; }
  uint64_t nodeCount() const { return nodeCount_; }
  void setNodeCount(uint64_t n) { nodeCount_ = n; }
  Move resultMove() const { return resultMove_; }
  void setResultMove(Move m) { resultMove_ = m; }
  SearchThread* owner() const { return owner_; }
  void setOwner(SearchThread* t) { owner_ = t; }
  bool guiMode() const { return guiMode_ != 0; }
  void setGuiMode(bool on) { guiMode_ = on ? 1 : 0; }
  bool boardFull() const { return stoneCount_ >= uint64_t(width_) * uint64_t(height_); }

 private:
  // Implementation details (line records, state stack, ...) are declared by
  // the implementation.
  uint64_t stoneCount_ = 0, openingCount_ = 0, blockCount_ = 0;
  Move resultMove_ = 0;
  int width_, height_;
  uint64_t nodeCount_ = 0;
  SearchThread* owner_ = nullptr;
  StateRecord* state_ = nullptr;
  uint8_t sideToMove_ = 1;
  uint32_t guiMode_ = 0;
  uint32_t blackOwner_ = COLOUR_X;
  uint32_t board_[SQUARE_SLOTS];
  LineEntry entries_[SQUARE_SLOTS][4];
  uint32_t emptyRows_[32];
  uint16_t classes_[CLASS_SLOTS];
  uint32_t moveList_[MAX_MOVE_LIST];
  int32_t positional_[SQUARE_SLOTS];
};

}  // namespace tavlik
