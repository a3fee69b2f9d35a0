/*
 * Rebuilds the board from the move list, derives the line words from it, and compares each with
 * what the Position holds. Later stages lean on the stored state one level below: entries are
 * looked up through the stored line words, classes are judged by the stored entries, and counts
 * and threat lists by the stored classes. One wrong value can therefore show up in several
 * reports, and the earliest line is usually nearest the cause. Differences are gathered as text,
 * and empty text means agreement. In builds with assertions verify() runs this on the applied
 * state and aborts on a difference.
 */
#include "board/position_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "board/forbidden.h"
#include "board/position.h"
#include "board/zobrist.h"

namespace tavlik {

namespace {

constexpr int MAX_REPORTED = 12;

// Collects differences but writes out only the first MAX_REPORTED. Counting goes on past the
// limit: 15 differences give 12 lines and then "... 3 more".
class Report {
 public:
  template <typename... Parts>
  void add(const Parts&... parts) {
    if (++count_ > MAX_REPORTED) return;
    ((out_ << parts), ...);
    out_ << '\n';
  }
  std::string text() const {
    std::string s = out_.str();
    if (count_ > MAX_REPORTED) s += "... " + std::to_string(count_ - MAX_REPORTED) + " more\n";
    return s;
  }

 private:
  std::ostringstream out_;
  int count_ = 0;
};

std::string at(Square q) {
  char text[16];
  std::snprintf(text, sizeof text, "(%d,%d)", squareX(q), squareY(q));
  return text;
}

// A stored code may lag behind the window when the change was only between these two, so the entry
// check accepts either one, with its word, when the stored and the fresh code are both quiet.
bool quietCode(int code) { return code == CODE_NONE || code == CODE_TWO; }

// Whether `stored` is a class that Black's refinement can give for the
// square's stored codes.
bool possibleBlackClass(const Position& pos, Square q, int stored) {
  // Away from the last move a refined class may be out of date, so this accepts the whole range of
  // results for the combined class. Exact values are checked separately for touched squares and
  // for look-ahead squares not marked stale.
  const int combined = pos.combinedClassAt(q, pos.black());
  switch (combined) {
    case CLASS_DOUBLE_THREE:
      return stored == CLASS_NONE || stored == CLASS_THREE_TWO || stored == CLASS_FORBIDDEN;
    case CLASS_FOUR_THREE:
      return stored == CLASS_FOUR_PLUS || stored == CLASS_FOUR_THREE || stored == CLASS_FORBIDDEN;
    case CLASS_WIN_FOUR: {
      // The line counts narrow the range: two fours leave only forbidden, two threes without that
      // leave both outcomes open, and anything else keeps the class unchanged.
      const BlackLines lines = blackLines(pos, q);
      if (lines.fours >= 2) return stored == CLASS_FORBIDDEN;
      if (lines.threes >= 2) return stored == CLASS_WIN_FOUR || stored == CLASS_FORBIDDEN;
      return stored == CLASS_WIN_FOUR;
    }
    default:
      return stored == combined;
  }
}

}  // namespace

std::string checkConsistency(Position& pos) {
  Report report;
  const LineEntry* table = PatternTables::line;
  const StateRecord& r = pos.state();
  const int w = pos.width_, h = pos.height_;

  // Board and empty rows from the move list.
  uint32_t board[SQUARE_SLOTS] = {};
  // XOR does not depend on order, so this can be taken out of the stored key later, whatever order
  // the moves were made in.
  uint64_t moveKeys = 0;
  for (uint64_t i = 0; i < pos.stoneCount_; ++i) {
    board[squareOf(pos.moveList_[i])] = colourOf(pos.moveList_[i]);
    moveKeys ^= stoneKey(pos.moveList_[i]);
  }
  for (int x = 0; x < w; ++x) {
    uint32_t emptyRow = 0;
    for (int y = 0; y < h; ++y) {
      const Square q = makeSquare(x, y);
      if (pos.board_[q] != board[q]) report.add("board ", at(q), " holds ", pos.board_[q], ", move list says ", board[q]);
      if (board[q] == 0) emptyRow |= 1u << y;
    }
    if (pos.emptyRows_[x] != emptyRow) report.add("empty row ", x, " is ", pos.emptyRows_[x], ", expected ", emptyRow);
  }

  // Line words from the board.
  uint64_t lines[LINE_COUNT] = {};
  // A line word has two bits per cell, cell k at bit 2k + 10, with ten set bits at either end.
  // These stand for five border cells, enough for the 11-cell window of an edge cell. A line of 15
  // cells has its upper border at bits 40 to 49. Lines of length 0 do not exist on this board size
  // and are skipped.
  for (int line = 0; line < LINE_COUNT; ++line)
    if (pos.lineLength_[line] > 0) lines[line] = (uint64_t(1023) << (2 * pos.lineLength_[line] + 10)) | 1023;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      for (int d = 0; d < 4; ++d) {
        const uint32_t slot = pos.slots_[makeSquare(x, y)][d];
        // The shift by 10 brings the colour bits of the board word down to the two bits of the
        // cell; an empty cell adds nothing.
        lines[Position::slotLine(slot)] |= uint64_t(board[makeSquare(x, y)] >> 10) << (2 * Position::slotCell(slot) + 10);
      }
  for (int line = 0; line < LINE_COUNT; ++line)
    if (pos.lineLength_[line] > 0 && pos.lines_[line] != lines[line]) report.add("line ", line, " word differs from the board");

  // Entries of empty squares against fresh lookups; classes against entries.
  int16_t counts[2][CLASS_COUNT] = {};
  std::vector<Move> expected[2];
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const Square q = makeSquare(x, y);
      const bool empty = board[q] == 0;
      // The entries of a stone date from its placement and later moves do not refresh them, so
      // only empty squares are compared with fresh lookups.
      for (int d = 0; d < 4 && empty; ++d) {
        const LineEntry stored = pos.entries_[q][d];
        const LineEntry fresh = table[pos.window(q, d)];
        for (Colour c : COLOURS) {
          const int cs = codeOf(stored, c), cf = codeOf(fresh, c);
          if (quietCode(cs) && quietCode(cf)) continue;
          if (cs != cf || wordOf(stored, c) != wordOf(fresh, c))
            report.add("entry ", at(q), " dir ", d, " colour ", colourChar(c), ": code ", cs, " word ",
                       wordOf(stored, c), ", fresh code ", cf, " word ", wordOf(fresh, c));
        }
      }
      const uint16_t pair = pos.classes_[q];
      for (Colour c : COLOURS) {
        const int cls = pairClass(pair, c);
        const bool ok = c == pos.black() ? possibleBlackClass(pos, q, cls) : cls == pos.combinedClassAt(q, c);
        if (!ok)
          report.add("class ", at(q), " colour ", colourChar(c), " is ", cls, ", combined ", pos.combinedClassAt(q, c));
        // A damaged class byte can be as large as 255. The guard keeps it from writing outside the
        // array.
        if (cls < CLASS_COUNT) counts[index(c)][cls]++;
        for (int d = 0; d < 4 && empty; ++d) {
          const LineEntry e = pos.entries_[q][d];
          // The word includes the stored class, so a class change that did not reach the threat
          // list is found even when the line code is right.
          if (codeOf(e, c) > 5)
            expected[index(c)].push_back(threatEntry(q, bitsOf(c), d, wordOf(e, c), cls));
        }
      }
    }
  }

  // Black's look-ahead list: the empty squares whose class depends on the
  // look-ahead; those not marked stale hold exact classes.
  std::vector<uint16_t> lookahead, keptLookahead;
  for (uint32_t i = 0; i < r.lookaheadCount; ++i) {
    const LookaheadSquare& e = r.lookahead[i];
    // Packs the square into the low ten bits and the combined class above them, so one comparison
    // covers both: square 5 with class 6 becomes 6149.
    keptLookahead.push_back(uint16_t(e.square | e.combined << 10));
    if (!e.stale && pos.classes_[e.square] != classPair(pos, e.square))
      report.add("look-ahead square ", at(e.square), " class pair ", pos.classes_[e.square], ", exact ",
                 classPair(pos, e.square));
  }
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const Square q = makeSquare(x, y);
      const int cls = pos.combinedClassAt(q, pos.black());
      if (board[q] == 0 && needsLookahead(pos, q, cls)) lookahead.push_back(uint16_t(q | cls << 10));
    }
  // Both sides are sorted because the order in the list carries no meaning here. Nothing is
  // de-duplicated, so a square listed twice counts as a difference.
  std::sort(lookahead.begin(), lookahead.end());
  std::sort(keptLookahead.begin(), keptLookahead.end());
  if (lookahead != keptLookahead)
    report.add("look-ahead list has ", keptLookahead.size(), " squares, expected ", lookahead.size());

  // The squares the last move recomputed hold exact classes.
  if (r.pending == 0 && pos.state_ != pos.stack_.get()) {
    // The root has no stone of its own, and a pending move has not been applied, so neither has a
    // list of touched squares to check.
    for (uint32_t i = 0; i < r.changedCount; ++i) {
      const Square q = r.changed[i];
      const uint16_t exact = classPair(pos, q);
      if (pos.classes_[q] != exact) report.add("touched square ", at(q), " class pair ", pos.classes_[q], ", exact ", exact);
    }
  }

  for (Colour colour : COLOURS) {
    const int i = index(colour);
    const char name = colourChar(colour);
    for (int k = 0; k < CLASS_COUNT; ++k)
      if (r.classCount[i][k] != counts[i][k])
        report.add("class count colour ", name, " class ", k, " is ", r.classCount[i][k], ", expected ", counts[i][k]);
    const bool canFour = counts[i][4] + counts[i][5] + counts[i][7] + counts[i][8] + counts[i][9] > 0;
    if (bool(r.canFour[i]) != canFour) report.add("can-four flag colour ", name, " is ", int(r.canFour[i]));

    std::vector<Move> kept(r.threats[i].entries, r.threats[i].entries + r.threats[i].count);
    std::sort(kept.begin(), kept.end());
    std::sort(expected[i].begin(), expected[i].end());
    if (kept != expected[i])
      report.add("threat list colour ", name, " has ", kept.size(), " entries, expected ", expected[i].size(),
                 kept.size() == expected[i].size() ? " (different words)" : "");
  }

  // Taking out the move keys must leave 0 or the side key alone. Both are accepted, because null
  // moves toggle the side key and a copy with O to move starts with it.
  const uint64_t side = r.key ^ moveKeys;
  if (side != 0 && side != SIDE_KEY) report.add("key is not the XOR of the move keys");

  for (uint64_t i = 0; i < pos.stoneCount_; ++i) {
    const Square q = squareOf(pos.moveList_[i]);
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy) {
        const int ax = std::abs(dx), ay = std::abs(dy);
        // The stamp is the 5 x 5 block around the stone plus the eight squares three steps away
        // along rows, columns and diagonals: (3,0) and (3,3) belong to it, (3,1) does not. Only
        // missing bits are reported, since addBoundingBox may set more.
        const bool stamped = (ax <= 2 && ay <= 2) || ((ax == 3 || ay == 3) && (ax == ay || ax == 0 || ay == 0));
        if (!stamped || (dx == 0 && dy == 0)) continue;
        // The offset of 3 leaves room for stamps that reach over the edge: x = 0 with dx = -3
        // gives row 0, and x = 19 with dx = 3 gives row 25, the last one.
        const int row = squareX(q) + dx + 3, bit = squareY(q) + dy + 3;
        if (((r.candidate[row] >> bit) & 1) == 0) report.add("candidate area misses ", dx, ",", dy, " of ", at(q));
      }
  }
  return report.text();
}

#ifndef NDEBUG
void Position::verify() {
  // The check's own look-ahead puts temporary stones, never moves, so it
  // cannot re-enter here. A deferred move is not on the board yet.
  if (state_->pending != 0) return;
  const std::string report = checkConsistency(*this);
  if (report.empty()) return;
  // The ply and move are those of the record now on top. After an undo that is the move before the
  // one taken back.
  std::fprintf(stderr, "ERROR position check failed after ply %d (move %u):\n%s", ply(), unsigned(state_->move),
               report.c_str());
  std::abort();
}
#endif

}  // namespace tavlik
