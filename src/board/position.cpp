#include "board/position.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "board/forbidden.h"
#include "board/tunable.h"
#include "board/zobrist.h"

namespace tavlik {

namespace {

// Line entry of squares that are on no line (off the board): code 1, "none",
// for both colours.
constexpr LineEntry OFF_BOARD_ENTRY = 0x0101010101010101ull;

// Candidate-area stamp of a stone, rows x - 3 to x + 3; bit b is y + b - 3.
// Every square within distance 2, plus distance 3 on the stone's eight lines.
constexpr uint32_t STAMP[7] = {0x49, 0x3E, 0x3E, 0x77, 0x3E, 0x3E, 0x49};

// Marks of the scratch square set during a move.
constexpr uint8_t CHANGED_MARK = 1;    // in the changed list
constexpr uint8_t LOOKAHEAD_MARK = 2;  // in Black's look-ahead list
constexpr uint8_t RECLASSED_MARK = 4;  // an empty square whose class pair changed

// Line codes above this one put a (square, direction) into a threat list.
constexpr int THREAT_CODE_LIMIT = 5;

constexpr uint32_t ENTRY_ID_MASK = 0x3FFF;   // square, colour, direction (threatId)

// A fresh line of n cells: its cells empty, everything beyond them code 3.
constexpr uint64_t freshLine(int n) { return (uint64_t(1023) << (2 * n + 10)) | 1023; }

// Index of the entry with the given bits 0-13, or n when there is none.
// Compares four entries at a time where the vector unit allows.
inline uint32_t findThreat(const Move* e, uint32_t n, uint32_t id) {
  uint32_t i = 0;
#ifdef __SSE2__
  const __m128i idMask = _mm_set1_epi32(int(ENTRY_ID_MASK)), wanted = _mm_set1_epi32(int(id));
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e + i));
    const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(v, idMask), wanted)));
    if (hits) return i + uint32_t(__builtin_ctz(unsigned(hits)));
  }
#endif
  for (; i < n; ++i)
    if ((e[i] & ENTRY_ID_MASK) == id) return i;
  return n;
}

inline void removeThreat(ThreatList& list, uint32_t id) {
  const uint32_t n = list.count;
  const uint32_t i = findThreat(list.entries, n, id);
  if (i == n) return;
  list.entries[i] = list.entries[n - 1];
  list.count = n - 1;
}

inline void appendThreat(ThreatList& list, Move entry) {
  // The count never reaches the capacity (one entry per empty square and
  // direction); the test only keeps a broken invariant from writing past it.
  assert(list.count < uint32_t(MAX_THREATS));
  if (list.count < uint32_t(MAX_THREATS)) list.entries[list.count++] = entry;
}

// Keep colour c's list in step with a square's entry changing from `before`
// to `after` in one direction; a new entry gets the square's current class.
template <Colour c>
inline void replaceThreat(StateRecord& r, Square s, int dir, LineEntry before, LineEntry after, uint16_t classes) {
  constexpr uint32_t colourBits = bitsOf(c);
  ThreatList& list = r.threats[index(c)];
  if (codeOf(before, c) > THREAT_CODE_LIMIT) removeThreat(list, threatId(s, colourBits, dir));
  if (codeOf(after, c) > THREAT_CODE_LIMIT)
    appendThreat(list, threatEntry(s, colourBits, dir, wordOf(after, c), pairClass(classes, c)));
}

inline void replaceThreats(StateRecord& r, Square s, int dir, LineEntry before, LineEntry after, uint16_t classes) {
  replaceThreat<Colour::X>(r, s, dir, before, after, classes);
  replaceThreat<Colour::O>(r, s, dir, before, after, classes);
}

// Whether a square's stored entries give it a threat entry of colour c.
inline bool hasThreats(const LineEntry* e, Colour c) {
  return codeOf(e[0], c) > THREAT_CODE_LIMIT || codeOf(e[1], c) > THREAT_CODE_LIMIT ||
         codeOf(e[2], c) > THREAT_CODE_LIMIT || codeOf(e[3], c) > THREAT_CODE_LIMIT;
}

// The X and O line codes of an entry (bytes 0 and 1).
constexpr uint64_t CODE_BYTES = 0xFFFF;

void copyHead(StateRecord& to, const StateRecord& from) {
  std::memcpy(to.candidate, from.candidate, sizeof to.candidate);
  std::memcpy(to.classCount, from.classCount, sizeof to.classCount);
  to.score = from.score;
  to.lastStone = 0;
  to.canFour[0] = from.canFour[0];
  to.canFour[1] = from.canFour[1];
  for (int c = 0; c < 2; ++c) {
    to.threats[c].count = from.threats[c].count;
    std::memcpy(to.threats[c].entries, from.threats[c].entries, from.threats[c].count * sizeof(Move));
  }
  to.lookaheadCount = from.lookaheadCount;
  std::memcpy(to.lookahead, from.lookahead, from.lookaheadCount * sizeof(LookaheadSquare));
}

// A colour can make a four when it has a square of class 4, 5, 7, 8 or 9.
void setFlags(StateRecord& r) {
  for (Colour c : COLOURS) {
    const int16_t* n = r.classCount[index(c)];
    const int fours = n[CLASS_FOUR] | n[CLASS_FOUR_PLUS] | n[CLASS_FOUR_THREE] | n[CLASS_WIN_FOUR] | n[CLASS_FIVE_POINT];
    r.canFour[index(c)] = fours != 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and geometry

Position::Position(int width, int height)
    : width_(std::clamp(width, MIN_BOARD, MAX_BOARD)),
      height_(std::clamp(height, MIN_BOARD, MAX_BOARD)),
      stack_(new StateRecord[MAX_STATES]) {
  std::memset(marked_, 0, sizeof marked_);
  std::memset(temporaryOnLine_, 0, sizeof temporaryOnLine_);
  buildGeometry();
  computePositional();
  reset();
}

Position::~Position() = default;

// Lines: direction 0 one per y (cell x), direction 1 one per x (cell y),
// direction 2 one per x + y and direction 3 one per x - y (cells by increasing
// x). The slot of a square also records which cells of its window lie on the
// line, so that no refresh ever leaves the line.
void Position::buildGeometry() {
  std::memset(slots_, 0, sizeof slots_);
  std::memset(lineLength_, 0, sizeof lineLength_);
  for (int x = 0; x < width_; ++x) {
    for (int y = 0; y < height_; ++y) {
      const int lineOf[4] = {y, 20 + x, 40 + x + y, 79 + x - y + height_ - 1};
      const int cellOf[4] = {x, y, x - std::max(0, x + y - (height_ - 1)), x - std::max(0, x - y)};
      const int lengthOf[4] = {width_, height_,
                               std::min(width_ - 1, x + y) - std::max(0, x + y - (height_ - 1)) + 1,
                               std::min(width_ - 1, x - y + height_ - 1) - std::max(0, x - y) + 1};
      for (int d = 0; d < 4; ++d) {
        uint32_t cells = 0;
        for (int k = 0; k <= 10; ++k) {
          const int c = cellOf[d] + k - 5;
          if (k != 5 && c >= 0 && c < lengthOf[d]) cells |= 1u << k;
        }
        slots_[makeSquare(x, y)][d] = uint32_t(lineOf[d]) | uint32_t(cellOf[d]) << 8 | cells << 16;
        lineLength_[lineOf[d]] = uint8_t(lengthOf[d]);
      }
    }
  }
}

// Positional value: how many of the eight six-cell segments through a square
// (per direction, offsets -4..+1 and -1..+4) fit on the board, summed over
// the 7 x 7 box around the square, times 4, minus the board's mean.
void Position::computePositional() {
  int fits[MAX_BOARD][MAX_BOARD] = {};
  for (int x = 0; x < width_; ++x) {
    for (int y = 0; y < height_; ++y) {
      for (int d = 0; d < 4; ++d) {
        const int dx = d == 1 ? 0 : 1;
        const int dy = d == 0 ? 0 : d == 1 ? 1 : d == 2 ? -1 : 1;
        fits[x][y] += onBoard(x - 4 * dx, y - 4 * dy) && onBoard(x + dx, y + dy);
        fits[x][y] += onBoard(x - dx, y - dy) && onBoard(x + 4 * dx, y + 4 * dy);
      }
    }
  }
  std::memset(positional_, 0, sizeof positional_);
  int64_t total = 0;
  for (int x = 0; x < width_; ++x) {
    for (int y = 0; y < height_; ++y) {
      int sum = 0;
      for (int i = x - 3; i <= x + 3; ++i)
        for (int j = y - 3; j <= y + 3; ++j)
          if (onBoard(i, j)) sum += fits[i][j];
      positional_[makeSquare(x, y)] = 4 * sum;
      total += 4 * sum;
    }
  }
  const int32_t mean = int32_t(total / (width_ * height_));
  for (int x = 0; x < width_; ++x)
    for (int y = 0; y < height_; ++y) positional_[makeSquare(x, y)] -= mean;
}

// ---------------------------------------------------------------------------
// Whole-board operations

void Position::reset(Colour black) {
  stoneCount_ = openingCount_ = blockCount_ = movesMade_ = 0;
  sideToMove_ = Colour::X;
  black_ = black;
  selectPatternSet(black);

  state_ = stack_.get();
  StateRecord& root = *state_;
  std::memset(root.candidate, 0, sizeof root.candidate);
  std::memset(root.savedMask, 0, sizeof root.savedMask);
  root.score = root.lastStone = 0;
  root.key = 0;
  root.pending = 0;
  root.move = MOVE_NONE;
  root.changedCount = 0;

  std::memset(board_, 0, sizeof board_);
  std::memset(classes_, 0, sizeof classes_);
  std::memset(emptyRows_, 0, sizeof emptyRows_);
  std::fill(&entries_[0][0], &entries_[0][0] + SQUARE_SLOTS * 4, OFF_BOARD_ENTRY);
  for (int line = 0; line < LINE_COUNT; ++line) lines_[line] = freshLine(lineLength_[line]);
  for (int x = 0; x < width_; ++x) emptyRows_[x] = (height_ >= 32 ? ~0u : (1u << height_) - 1);
  refreshAll();
}

// Fetch every on-board entry from the tables and rebuild classes, counts,
// lists and flags of the current record from them.
void Position::refreshAll() {
  const LineEntry* table = PatternTables::line;
  StateRecord& r = *state_;
  std::memset(r.classCount, 0, sizeof r.classCount);
  r.threats[0].count = r.threats[1].count = 0;
  r.lookaheadCount = 0;
  for (int x = 0; x < width_; ++x)
    for (int y = 0; y < height_; ++y)
      for (int d = 0; d < 4; ++d) entries_[makeSquare(x, y)][d] = table[window(makeSquare(x, y), d)];
  for (int x = 0; x < width_; ++x) {
    for (int y = 0; y < height_; ++y) {
      const Square q = makeSquare(x, y);
      reach_[0] = reach_[1] = 0;
      classes_[q] = classPair(*this, q);
      updateLookahead(q, combinedClassAt(q, black_));
      for (Colour c : COLOURS) r.classCount[index(c)][pairClass(classes_[q], c)]++;
      if (board_[q] != 0) continue;
      for (int d = 0; d < 4; ++d) replaceThreats(r, q, d, 0, entries_[q][d], classes_[q]);
    }
  }
  setFlags(r);
}

void Position::copyFrom(const Position& source) {
  if (&source == this) return;
  if (source.width_ != width_ || source.height_ != height_) {
    width_ = source.width_;
    height_ = source.height_;
    buildGeometry();
    computePositional();
  }
  reset(source.black_);
  std::memcpy(state_->candidate, source.state_->candidate, sizeof state_->candidate);
  replay(source.moveList_, source.stoneCount_, 0);
  sideToMove_ = source.sideToMove_;
  clearScore();
  if (sideToMove_ == Colour::O) state_->key ^= SIDE_KEY;
}

void Position::exchangeColours() {
  uint32_t moves[MAX_MOVE_LIST];
  const uint64_t count = stoneCount_;
  std::memcpy(moves, moveList_, count * sizeof(uint32_t));
  const Colour side = sideToMove_;
  reset(Colour::X);
  replay(moves, count, COLOUR_MASK);
  sideToMove_ = opponent(side);
}

// Make every move of a list again; stones get their colour bits XORed with
// `colourSwap` (blocks keep theirs).
void Position::replay(const uint32_t* moves, uint64_t count, uint32_t colourSwap) {
  for (uint64_t i = 0; i < count; ++i) {
    Move m = moves[i];
    if (colourOf(m) != COLOUR_BLOCK) m ^= colourSwap;
    makeMove(m);
  }
}

void Position::addBoundingBox() {
  if (stoneCount_ == 0) return;
  int minX = width_ / 2, maxX = minX, minY = height_ / 2, maxY = minY;
  for (uint64_t i = 0; i < stoneCount_; ++i) {
    const int x = squareX(moveList_[i]), y = squareY(moveList_[i]);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  const uint32_t rows = ((1u << (maxY - minY + 1)) - 1) << (minY + 3);
  for (int x = minX; x <= maxX; ++x) state_->candidate[x + 3] |= rows;
}

// ---------------------------------------------------------------------------
// Making and taking back moves

void Position::pushRecord() {
  assert(ply() + 1 < MAX_STATES);
  const StateRecord& from = *state_;
  copyHead(*++state_, from);
}

void Position::makeMove(Move m) {
  const uint64_t key = state_->key ^ stoneKey(m);
  pushRecord();
  StateRecord& r = *state_;
  ++movesMade_;
  r.key = key;
  r.pending = 0;
  r.move = m;
  if (colourOf(m) == COLOUR_BLOCK) {
    placeBlock(m);
    ++blockCount_;
    addBoundingBox();
    sideToMove_ = Colour::X;
  } else {
    placeStone(m);
    sideToMove_ = colourOf(m) == COLOUR_X ? Colour::O : Colour::X;
  }
  verify();
}

void Position::pushDeferred(Move m) {
  const uint64_t key = state_->key ^ stoneKey(m);
  assert(ply() + 1 < MAX_STATES);
  StateRecord& r = *++state_;
  r.key = key;
  r.pending = m;
  r.move = m;
  ++movesMade_;
  sideToMove_ = opponent(sideToMove_);
}

void Position::applyPending() {
  StateRecord& r = *state_;
  if (moveKey(r.pending) == 0) return;
  copyHead(r, state_[-1]);
  const Move m = r.pending;
  placeStone(squareOf(m) | (colourOf(m) == COLOUR_X ? COLOUR_X : COLOUR_O));
  verify();
}

void Position::makeNullMove() {
  const uint64_t key = state_->key ^ SIDE_KEY;
  pushRecord();
  StateRecord& r = *state_;
  r.key = key;
  r.pending = 0;
  r.move = MOVE_NULL;
  r.changedCount = 0;
  sideToMove_ = opponent(sideToMove_);
  verify();
}

// A placed stone adds its four stone scores, times this weight, and its
// square's positional value to the accumulator. Matches chose the weight:
// 14 beat 7, and 7 with the whole accumulator doubled did no better.
TAVLIK_TUNABLE_INT(STONE_SCORE_WEIGHT, 14);

void Position::placeStone(Move m) {
  const Square s = squareOf(m);
  const uint32_t colour = colourOf(m);
  setCell(s, colour);
  const uint64_t sameCodes = changeLines(s, colour >> 10, Refresh::UPDATE_MASK);
  finishMove(s, colour == bitsOf(black_), sameCodes);

  StateRecord& r = *state_;
  const LineEntry* e = entries_[s];
  if (colour == COLOUR_X)
    r.lastStone = STONE_SCORE_WEIGHT * (stoneScoreX(e[0]) + stoneScoreX(e[1]) + stoneScoreX(e[2]) + stoneScoreX(e[3])) + positional_[s];
  else
    r.lastStone = -(STONE_SCORE_WEIGHT * (stoneScoreO(e[0]) + stoneScoreO(e[1]) + stoneScoreO(e[2]) + stoneScoreO(e[3])) + positional_[s]);
  r.score += r.lastStone;
}

// A block ends lines like the board edge. Every cell within five of it on its
// four lines is refreshed (the update masks describe stones, not blocks), and
// the classes and lists are kept exact as for a stone, so that undo restores
// everything.
void Position::placeBlock(Move m) {
  const Square s = squareOf(m);
  setCell(s, COLOUR_BLOCK);
  const uint64_t sameCodes = changeLines(s, CELL_BLOCK, Refresh::WHOLE_WINDOW);
  constexpr bool afterBlack = false;  // a block is no Black stone
  finishMove(s, afterBlack, sameCodes);
}

void Position::setCell(Square s, uint32_t colour) {
  assert(stoneCount_ < uint64_t(MAX_MOVE_LIST) && board_[s] == 0);
  moveList_[stoneCount_++] = s | colour;
  board_[s] = colour;
  emptyRows_[squareX(s)] &= ~(1u << squareY(s));
}

// Put the cell code on the four lines through s, refresh the entries the
// change reaches, and start the changed list with them and s. The table
// entries are fetched in two waves of prefetches first (the own windows and
// update masks, then the refreshed cells), so that their cache misses overlap.
uint64_t Position::changeLines(Square s, uint32_t cellCode, Refresh refresh) {
  const LineEntry* table = PatternTables::line;
  const uint16_t* updateMask = PatternTables::updateMask;
  uint64_t words[4];
  uint32_t masks[4];
  for (int d = 0; d < 4; ++d) {
    const uint32_t slot = slots_[s][d];
    const int a = slotCell(slot);
    words[d] = lines_[slotLine(slot)] | (uint64_t(cellCode) << (2 * a + 10));
    lines_[slotLine(slot)] = words[d];
    const uint32_t w = windowAt(words[d], a);
    __builtin_prefetch(&table[w]);
    __builtin_prefetch(&updateMask[w]);
  }
  for (int d = 0; d < 4; ++d) {
    const uint32_t slot = slots_[s][d];
    const int a = slotCell(slot);
    masks[d] = slotCells(slot);
    if (refresh == Refresh::UPDATE_MASK) masks[d] &= updateMask[windowAt(words[d], a)];
    for (uint32_t m = masks[d]; m; m &= m - 1) __builtin_prefetch(&table[windowAt(words[d], a + __builtin_ctz(m) - 5)]);
  }
  LineProgress progress{};
  for (int d = 0; d < 4; ++d) progress = updateLine(s, d, words[d], masks[d], progress);
  StateRecord& r = *state_;
  r.changed[progress.changed] = s;
  r.changedCount = progress.changed + 1;
  return progress.sameCodes;
}

// The entries of one line after its word became `word`: s's own entry and
// those of the cells in `mask` (window bit order). Each refreshed cell joins
// the changed list; `sameCodes` gets bit i set when the cell at index i kept
// its line codes.
Position::LineProgress Position::updateLine(Square s, int dir, uint64_t word, uint32_t mask, LineProgress p) {
  const LineEntry* table = PatternTables::line;
  StateRecord& r = *state_;
  const int a = slotCell(slots_[s][dir]);
  LineEntry& own = entries_[s][dir];
  r.savedEntries[p.saved++] = own;
  replaceThreats(r, s, dir, own, 0, 0);
  own = table[windowAt(word, a)];

  r.savedMask[dir] = uint16_t(mask);
  const int step = DIRECTION_STEP[dir];
  const int first = int(s) - 5 * step;
  while (mask) {
    const int k = __builtin_ctz(mask);
    mask &= mask - 1;
    const Square h = Square(first + k * step);
    const LineEntry fresh = table[windowAt(word, a + k - 5)];
    LineEntry& old = entries_[h][dir];
    assert(p.saved < uint32_t(MAX_SAVED_ENTRIES) && p.changed + 1 < uint32_t(MAX_CHANGED));
    r.savedEntries[p.saved++] = old;
    if (((old ^ fresh) & CODE_BYTES) == 0) p.sameCodes |= uint64_t(1) << p.changed;
    r.changed[p.changed++] = h;
    replaceThreats(r, h, dir, old, fresh, classes_[h]);
    old = fresh;
  }
  return p;
}

// Steps after the lines have changed: Black's re-check candidates, the class
// recomputation, the class fields of the lists, the flags and the candidate
// area.
void Position::finishMove(Square s, bool afterBlack, uint64_t sameCodes) {
  StateRecord& r = *state_;
  const uint32_t touched = r.changedCount;
  for (uint32_t i = 0; i < touched; ++i) marked_[r.changed[i]] = CHANGED_MARK;
  for (uint32_t i = 0; i < r.lookaheadCount; ++i) marked_[r.lookahead[i].square] |= LOOKAHEAD_MARK;
  const uint32_t total = addRecheckCandidates(s, touched, afterBlack);
  const uint32_t listsToRewrite = recomputeChangedClasses(touched, total, sameCodes);

  for (Colour c : COLOURS) {
    if (((listsToRewrite >> index(c)) & 1) == 0) continue;
    Move* e = r.threats[index(c)].entries;
    const uint32_t n = r.threats[index(c)].count;
    for (uint32_t i = 0; i < n; ++i) {
      const Square q = squareOf(e[i]);
      if (marked_[q] & RECLASSED_MARK) e[i] = withClass(e[i], pairClass(classes_[q], c));
    }
  }
  for (uint32_t i = 0; i < total; ++i) marked_[r.changed[i]] = 0;
  for (uint32_t i = 0; i < r.lookaheadCount; ++i) marked_[r.lookahead[i].square] = 0;
  setFlags(r);

  const int x = squareX(s), y = squareY(s);
  for (int i = 0; i < 7; ++i) r.candidate[x + i] |= STAMP[i] << y;
  r.pending = 0;
}

// Black's squares whose refined class may change although no entry of theirs
// did, appended to the changed list after the `touched` squares. These are
// the squares of the look-ahead list (a class that follows from the square's
// own codes cannot change while they stay): after a Black stone, those of
// combined class 7 or 8 and, when Black has forbidden squares, the forbidden
// ones; after a White stone or a block, all of them. A square whose last
// look-ahead read none of the lines through s would get the same class
// again and is skipped; when such a line changes but the square is not
// selected, the square is marked stale, to be re-checked when it is next
// selected. Returns the new length of the changed list.
uint32_t Position::addRecheckCandidates(Square s, uint32_t touched, bool afterBlack) {
  StateRecord& r = *state_;
  const bool forbiddenExist = r.classCount[index(black_)][CLASS_FORBIDDEN] != 0;
  const uint32_t wanted = (1u << CLASS_FOUR_THREE) | (1u << CLASS_WIN_FOUR) | (afterBlack ? 0 : 1u << CLASS_DOUBLE_THREE);
  uint64_t moveLines[2] = {0, 0};
  for (int d = 0; d < 4; ++d) {
    const int line = slotLine(slots_[s][d]);
    moveLines[line >> 6] |= uint64_t(1) << (line & 63);
  }
  uint32_t n = touched;
  for (uint32_t i = 0; i < r.lookaheadCount; ++i) {
    LookaheadSquare& e = r.lookahead[i];
    const Square q = e.square;
    if (marked_[q] & CHANGED_MARK) continue;
    const bool reached = ((e.lines[0] & moveLines[0]) | (e.lines[1] & moveLines[1])) != 0;
    const bool selected = ((wanted >> e.combined) & 1) ||
                          (forbiddenExist && pairClass(classes_[q], black_) == CLASS_FORBIDDEN);
    if (!selected) {
      e.stale |= reached;
      continue;
    }
    if (!reached && !e.stale) continue;
    marked_[q] |= CHANGED_MARK;
    assert(n < uint32_t(MAX_CHANGED));
    r.changed[n++] = q;
  }
  r.changedCount = n;
  return n;
}

// New class pairs for the changed list; the squares whose entries changed (the
// first `touched`) also join or leave Black's look-ahead list. A touched
// square whose codes stayed the same (bit i of `sameCodes`) keeps its pair
// unless its Black class depends on the look-ahead. Returns bit index(c) set
// when a square holding entries of colour c changed its class for c (the
// list's class fields must be rewritten).
uint32_t Position::recomputeChangedClasses(uint32_t touched, uint32_t total, uint64_t sameCodes) {
  StateRecord& r = *state_;
  int16_t counts[2][CLASS_COUNT];
  std::memcpy(counts, r.classCount, sizeof counts);
  uint32_t listsToRewrite = 0;
  for (uint32_t i = 0; i < total; ++i) {
    const Square q = r.changed[i];
    const uint16_t before = classes_[q];
    r.savedClasses[i] = before;
    uint16_t after;
    const bool listed = marked_[q] & LOOKAHEAD_MARK;
    if (i < touched && ((sameCodes >> i) & 1) && !listed) continue;
    const uint16_t combined = combinedPairAt(q);
    const int blackCombined = pairClass(combined, black_);
    reach_[0] = reach_[1] = 0;
    after = classPairFrom(*this, q, combined);
    if (listed || (blackCombined >= CLASS_DOUBLE_THREE && blackCombined <= CLASS_WIN_FOUR))
      updateLookahead(q, blackCombined);
    if (after == before) continue;
    classes_[q] = after;
    for (Colour c : COLOURS) {
      counts[index(c)][pairClass(before, c)]--;
      counts[index(c)][pairClass(after, c)]++;
    }
    if (board_[q] != 0) continue;
    marked_[q] |= RECLASSED_MARK;
    for (Colour c : COLOURS)
      if (pairClass(before, c) != pairClass(after, c) && hasThreats(entries_[q], c)) listsToRewrite |= 1u << index(c);
  }
  std::memcpy(r.classCount, counts, sizeof counts);
  return listsToRewrite;
}

LookaheadSquare* Position::findLookahead(Square q) {
  StateRecord& r = *state_;
  for (uint32_t i = 0; i < r.lookaheadCount; ++i)
    if (r.lookahead[i].square == q) return &r.lookahead[i];
  return nullptr;
}

// Keep q in Black's look-ahead list exactly when its refined class depends on
// the look-ahead, with the lines its class computation just read.
void Position::updateLookahead(Square q, int combinedBlack) {
  StateRecord& r = *state_;
  const bool needed =
      combinedBlack >= CLASS_DOUBLE_THREE && combinedBlack <= CLASS_WIN_FOUR && needsLookahead(*this, q, combinedBlack);
  LookaheadSquare* e = findLookahead(q);
  if (!e) {
    if (!needed) return;
    assert(r.lookaheadCount < uint32_t(MAX_SQUARES));
    e = &r.lookahead[r.lookaheadCount++];
  } else if (!needed) {
    *e = r.lookahead[--r.lookaheadCount];
    return;
  }
  *e = LookaheadSquare{uint16_t(q), uint8_t(combinedBlack), 0, {reach_[0], reach_[1]}};
}

void Position::undoMove() {
  if (state_ == stack_.get()) return;
  sideToMove_ = opponent(sideToMove_);
  const StateRecord& r = *state_;
  if (r.pending != 0 || r.move == MOVE_NULL) {
    --state_;
    verify();
    return;
  }
  const Square s = squareOf(r.move);
  if (board_[s] == COLOUR_BLOCK) --blockCount_;
  board_[s] = 0;
  emptyRows_[squareX(s)] |= 1u << squareY(s);
  int saved = 0;
  for (int d = 0; d < 4; ++d) {
    const uint32_t slot = slots_[s][d];
    lines_[slotLine(slot)] &= ~(uint64_t(3) << (2 * slotCell(slot) + 10));
    entries_[s][d] = r.savedEntries[saved++];
    uint32_t mask = r.savedMask[d];
    const int step = DIRECTION_STEP[d];
    const int first = int(s) - 5 * step;
    while (mask) {
      const int k = __builtin_ctz(mask);
      mask &= mask - 1;
      entries_[first + k * step][d] = r.savedEntries[saved++];
    }
  }
  for (uint32_t i = r.changedCount; i-- > 0;) classes_[r.changed[i]] = r.savedClasses[i];
  --stoneCount_;
  --state_;
  verify();
}

// ---------------------------------------------------------------------------
// Temporary stones of the Renju look-ahead

void Position::putTemporary(Square s, uint32_t colour) {
  board_[s] = colour;
  for (int d = 0; d < 4; ++d) {
    const uint32_t slot = slots_[s][d];
    lines_[slotLine(slot)] |= uint64_t(colour >> 10) << (2 * slotCell(slot) + 10);
    temporaryOnLine_[slotLine(slot)]++;
  }
}

void Position::takeTemporary(Square s) {
  board_[s] = 0;
  for (int d = 0; d < 4; ++d) {
    const uint32_t slot = slots_[s][d];
    lines_[slotLine(slot)] &= ~(uint64_t(3) << (2 * slotCell(slot) + 10));
    temporaryOnLine_[slotLine(slot)]--;
  }
}

}  // namespace tavlik
