// The Position: the board on which the game is played and on which each search
// thread searches, with everything the threat machinery derives from the
// stones kept up to date move by move.
//
// A stone changes one cell in each of the four lines through its square; every
// cell whose 11-cell window changed gets its line entry fetched again from the
// pattern tables, the touched squares get their combined classes recomputed
// (Black's refined by the Renju rules, board/forbidden.h), and the threat
// lists, class counts, can-four flags, score accumulator, candidate area and
// hash key are updated. All per-move data live in a stack of state records, so
// undo is little more than dropping the top record.
//
// Colours (board/colour.h): X the engine's own stones, O the opponent's; the
// side to move and Black are each a Colour. Per-colour data are arrays
// indexed by index(colour), X first.
//
// What the incremental state guarantees (checkConsistency verifies it):
// - the line entry of an empty square equals a fresh table lookup of its
//   window, except that codes 1 and 2 may be swapped (a change between them
//   does not refresh a cell) and the stone-score bytes of empty cells are not
//   kept; the entries of a stone are those fetched when it was placed;
// - a square's class for the colour that is not Black is the combined class of
//   its stored codes; for Black the same, except that a combined class of 6, 7
//   or 8 is refined, exactly for the squares the last move touched and
//   possibly out of date elsewhere;
// - class counts, can-four flags and threat lists agree with the classes and
//   entries (the lists hold one entry per empty square and direction whose
//   code is above 5, in an order fixed by the history of moves).
//
// Ownership: a Position belongs to one thread at a time (the command thread for
// the game, each search thread for its copy). Operations do not validate their
// input: callers check that a square is on the board and empty, and take back
// only the move on top. All positions of the process must agree on Black's
// colour, because they read the same pattern-table set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/colour.h"
#include "board/move.h"
#include "board/patterns.h"

namespace tavlik {

constexpr int MAX_MOVE_LIST = 640;
constexpr int CANDIDATE_ROWS = 26;     // row j is x = j - 3; bit k is y = k - 3
constexpr int CLASS_COUNT = 11;
constexpr int MAX_SQUARES = MAX_BOARD * MAX_BOARD;
// State records: the root, one per stone or block (each fills an empty square,
// the ones still pending included), and the search's null moves, which its ply
// limit of 200 bounds.
constexpr int MAX_NULL_MOVES = 200;
constexpr int MAX_STATES = 1 + MAX_SQUARES + MAX_NULL_MOVES;
// Threat list capacity. A list holds at most one entry per empty square and
// direction, so four per square of the largest board is a hard bound: a dense
// board sent by the front end cannot overflow it.
constexpr int MAX_THREATS = 4 * MAX_SQUARES;
// Squares whose classes one move recomputes. They are distinct on-board
// squares (the cells refreshed on the four lines, the stone, and Black's
// re-check candidates, de-duplicated), so the board size bounds them.
constexpr int MAX_CHANGED = MAX_SQUARES;
// Line entries one move saves for undo: the stone's four and at most ten
// refreshed cells per direction.
constexpr int MAX_SAVED_ENTRIES = 4 + 4 * 10;
// Lines of the largest board: rows, columns, and the diagonals of both kinds.
constexpr int LINE_COUNT = 20 + 20 + 39 + 39;

constexpr uint64_t SIDE_KEY = 0x03C6B276BF9A11AFull;

// One colour's threat entries. An entry is a Move word:
//   bits 0-13   square, colour bits, direction (identify the entry)
//   bits 14-26  bits 0-12 of the colour's table word (line mask, line kind)
//   bits 27-30  the square's class for the colour, as of the last move
struct ThreatList {
  uint32_t count;
  Move entries[MAX_THREATS];
};

// Bits 0-13 of a threat entry, which identify it.
constexpr Move threatId(Square s, uint32_t colourBits, int dir) { return withDirection(makeMove(s, colourBits), dir); }
// The threat entry of s in direction dir for a colour: its table word there
// and the square's class for it.
constexpr Move threatEntry(Square s, uint32_t colourBits, int dir, uint32_t tableWord, int cls) {
  return withClass(withLineWord(threatId(s, colourBits, dir), tableWord), cls);
}

// Class pair of a square: low byte X's class, high byte O's.
constexpr int pairClass(uint16_t pair, Colour c) { return (pair >> (8 * index(c))) & 0xFF; }
constexpr uint16_t makeClassPair(int xClass, int oClass) { return uint16_t(xClass | oClass << 8); }
constexpr uint16_t withPairClass(uint16_t pair, Colour c, int cls) {
  const int shift = 8 * index(c);
  return uint16_t((pair & ~(0xFF << shift)) | (cls << shift));
}

// A Black square whose refined class depends on the look-ahead of the Renju
// rules (board/forbidden.h: needsLookahead), with the lines that its last
// look-ahead read: a move on none of them cannot change the result.
struct LookaheadSquare {
  uint16_t square;
  uint8_t combined;   // its combined class: 6, 7 or 8
  uint8_t stale;      // a move on its lines went by without a re-check
  uint64_t lines[2];  // bit per line index (LINE_COUNT <= 128)
};

// One record per ply. The head (candidate area to canFour), the two threat
// lists and the look-ahead list (up to their counts) are copied by every make;
// the rest is written by the move that owns the record and read by its undo.
struct StateRecord {
  uint32_t candidate[CANDIDATE_ROWS];
  int16_t classCount[2][CLASS_COUNT];   // [index(colour)][class], on-board squares
  int32_t score;                        // incremental evaluation term, + for X
  int32_t lastStone;                    // what this record's stone added to score (0 for no stone)
  uint8_t canFour[2];                   // [index(colour)]: a square of class 4,5,7,8,9
  uint16_t savedMask[4];                // cells refreshed per direction by the last stone
  uint64_t key;
  Move pending;                         // pushed but not yet applied (0 if none)
  Move move;                            // the move this record holds (MOVE_NULL for a pass)
  uint32_t changedCount;
  ThreatList threats[2];                // [index(colour)]
  // Black's empty squares whose refined class depends on the look-ahead.
  uint32_t lookaheadCount;
  LookaheadSquare lookahead[MAX_SQUARES];
  Square changed[MAX_CHANGED];          // squares whose classes the last stone recomputed
  uint16_t savedClasses[MAX_CHANGED];   // their class pairs before
  LineEntry savedEntries[MAX_SAVED_ENTRIES];  // entries the last stone replaced, for undo
};

class Position {
 public:
  // An empty board of width x height (each clamped to 5..20), X Black.
  Position(int width, int height);
  Position(const Position&) = delete;
  Position& operator=(const Position&) = delete;
  ~Position();

  // Empty board of the same size, with `black` (X by default) as Black and X
  // to move; selects the pattern-table set for that colour (the tables are
  // built on first use).
  void reset(Colour black = Colour::X);
  // Become a replay of the source's move list. The copy's score accumulator
  // starts at 0 and its key carries the side key when O is to move.
  void copyFrom(const Position& source);
  // Start the score accumulator afresh here, as the root of a search.
  void clearScore() { state_->score = state_->lastStone = 0; }
  // Same stones with X and O exchanged, side to move flipped; X becomes Black.
  void exchangeColours();
  // Push a record and place a stone (colour X or O) or a block (no side then
  // moves: X is to move after a block).
  void makeMove(Move m);
  // Push a record holding only the new key and the move as pending; the board
  // is updated by applyPending. Flips the side to move.
  void pushDeferred(Move m);
  void applyPending();
  // Take back the move on top (made, pushed deferred, or the null move).
  void undoMove();
  // Pass: push a copy of the current record with the side key toggled; flips
  // the side to move. Taken back by undoMove().
  void makeNullMove();
  // OR the rectangle spanned by all moves and the centre into the candidate area.
  void addBoundingBox();

  // --- readers -------------------------------------------------------------
  int width() const { return width_; }
  int height() const { return height_; }
  bool onBoard(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  uint32_t cell(Square s) const { return board_[s]; }
  bool isEmpty(Square s) const { return board_[s] == 0; }
  LineEntry entry(Square s, int dir) const { return entries_[s][dir]; }
  int squareClass(Square s, Colour c) const { return pairClass(classes_[s], c); }
  uint16_t classPairAt(Square s) const { return classes_[s]; }
  int32_t positional(Square s) const { return positional_[s]; }
  uint32_t emptyRow(int x) const { return emptyRows_[x]; }
  bool inCandidateArea(Square s) const {
    return (state_->candidate[squareX(s) + 3] >> (squareY(s) + 3)) & 1;
  }
  // Window code of an on-board square in a direction, from the current line
  // word (sees every stone at once, unlike the stored entries).
  uint32_t window(Square s, int dir) const {
    const uint32_t slot = slots_[s][dir];
    return windowAt(lines_[slotLine(slot)], slotCell(slot));
  }
  // Combined class of a square for one colour from its four stored line codes,
  // before any Renju refinement.
  int combinedClassAt(Square s, Colour c) const {
    const LineEntry* e = entries_[s];
    const int shift = 8 * index(c);
    return combinedClass(int(e[0] >> shift) & 15, int(e[1] >> shift) & 15, int(e[2] >> shift) & 15,
                         int(e[3] >> shift) & 15);
  }
  // Both colours' combined classes (low byte X, high byte O), unrefined.
  uint16_t combinedPairAt(Square s) const {
    return makeClassPair(combinedClassAt(s, Colour::X), combinedClassAt(s, Colour::O));
  }

  const StateRecord& state() const { return *state_; }
  StateRecord& state() { return *state_; }
  // Number of records above the root (moves made or pushed since the reset).
  int ply() const { return int(state_ - stack_.get()); }
  int classCount(Colour c, int cls) const { return state_->classCount[index(c)][cls]; }
  const ThreatList& threats(Colour c) const { return state_->threats[index(c)]; }
  uint64_t key() const { return state_->key; }

  // Which colour is Black (set by reset).
  Colour black() const { return black_; }
  Colour sideToMove() const { return sideToMove_; }
  bool blackToMove() const { return sideToMove_ == black_; }
  void setSideToMove(Colour c) { sideToMove_ = c; }

  uint64_t stoneCount() const { return stoneCount_; }
  uint64_t blockCount() const { return blockCount_; }
  uint64_t openingCount() const { return openingCount_; }
  void setOpeningCount(uint64_t n) { openingCount_ = n; }
  const uint32_t* moveList() const { return moveList_; }
  // Moves made or pushed since the last reset: the stones of a replay, the
  // trial stones of the threat look-ahead and a search's moves. A search
  // reports it as its node count.
  uint64_t movesMade() const { return movesMade_; }
  bool boardFull() const { return stoneCount_ >= uint64_t(width_) * uint64_t(height_); }

 private:
  // Where a square lies on its line in one direction (slots_):
  //   bits 16-26  cells of the square's 11-cell window that are on the line
  //               (window bit order, the centre excluded)
  //   bits  8-12  cell index on the line
  //   bits  0-7   line index into lines_
  static constexpr int slotLine(uint32_t slot) { return int(slot & 0xFF); }
  static constexpr int slotCell(uint32_t slot) { return int((slot >> 8) & 31); }
  static constexpr uint32_t slotCells(uint32_t slot) { return slot >> 16; }

  void buildGeometry();
  void computePositional();
  void placeStone(Move m);
  void placeBlock(Move m);
  // Which cells around a changed cell get their entries fetched again.
  enum class Refresh : bool { UPDATE_MASK, WHOLE_WINDOW };
  uint64_t changeLines(Square s, uint32_t cellCode, Refresh refresh);
  // Counters of one stone's line updates: entries saved, squares changed, and
  // which of those kept their line codes (bit per changed index).
  struct LineProgress {
    uint32_t saved, changed;
    uint64_t sameCodes;
  };
  LineProgress updateLine(Square s, int dir, uint64_t word, uint32_t mask, LineProgress p);
  uint32_t addRecheckCandidates(Square s, uint32_t touched, bool afterBlack);
  uint32_t recomputeChangedClasses(uint32_t touched, uint32_t total, uint64_t sameCodes);
  void updateLookahead(Square q, int combinedBlack);
  LookaheadSquare* findLookahead(Square q);
  void finishMove(Square s, bool afterBlack, uint64_t sameCodes);
  void refreshAll();
  void pushRecord();
  void setCell(Square s, uint32_t colour);
  void replay(const uint32_t* moves, uint64_t count, uint32_t colourSwap);

  // Temporary stones of the Renju look-ahead: board cell and line words only.
  friend class RenjuLookahead;
  void putTemporary(Square s, uint32_t colour);
  void takeTemporary(Square s);
  // The line entry of an empty square as the look-ahead sees it: the stored
  // one while no temporary stone stands on that line (stored entries are
  // exact for every code the look-ahead asks about), else a fresh lookup.
  LineEntry lookaheadEntry(Square s, int dir) const {
    const uint32_t slot = slots_[s][dir];
    if (temporaryOnLine_[slotLine(slot)] == 0) return entries_[s][dir];
    return PatternTables::line[windowAt(lines_[slotLine(slot)], slotCell(slot))];
  }
  // Record that the look-ahead reads the four windows of s.
  void addReach(Square s) {
    for (int d = 0; d < 4; ++d) {
      const int line = slotLine(slots_[s][d]);
      reach_[line >> 6] |= uint64_t(1) << (line & 63);
    }
  }

  friend std::string checkConsistency(Position& pos);
  // Builds with assertions compare the whole incremental state with a rebuild
  // after every make and undo (position_check.cpp) and abort on a difference.
#ifdef NDEBUG
  void verify() {}
#else
  void verify();
#endif

  uint64_t stoneCount_ = 0, openingCount_ = 0, blockCount_ = 0;
  int width_, height_;
  uint64_t movesMade_ = 0;
  StateRecord* state_ = nullptr;
  Colour sideToMove_ = Colour::X;
  Colour black_ = Colour::X;
  uint32_t board_[SQUARE_SLOTS];
  alignas(64) LineEntry entries_[SQUARE_SLOTS][4];
  uint64_t lines_[LINE_COUNT];
  uint8_t lineLength_[LINE_COUNT];
  uint16_t temporaryOnLine_[LINE_COUNT];  // temporary stones per line (look-ahead)
  uint64_t reach_[2];                      // lines read by the current look-ahead
  uint32_t slots_[SQUARE_SLOTS][4];
  uint32_t emptyRows_[32];
  uint16_t classes_[CLASS_SLOTS];
  uint32_t moveList_[MAX_MOVE_LIST];
  int32_t positional_[SQUARE_SLOTS];
  uint8_t marked_[SQUARE_SPACE];  // scratch set of squares during a move
  std::unique_ptr<StateRecord[]> stack_;
};

}  // namespace tavlik
