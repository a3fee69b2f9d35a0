// The opening database: evaluated positions kept across games. For a position
// it stores who is winning (a label), a score and the depth the score was
// found at. Positions are keyed by a canonical key that depends neither on the
// order the stones were played in nor on the board's symmetries. The records
// live in memory as one sorted list and on disk as one binary file.
//
// DatabaseRecord, one byte block (little-endian):
//
//   offset 0      2  key length L
//   offset 2      L  key: tag 4, width, height, then one (x, y) byte pair per
//                    move-list entry: first the entries at even positions,
//                    then those at odd positions, each group sorted by square
//   offset 2+L    2  value length V (5 in every record the engine builds)
//   offset 4+L    V  value: label (1), score (int16), depth (uint16)
//
// Key order: shorter keys first, equal lengths bytewise (unsigned).
//
// File: record count K (uint32), then K record blocks back to back in key
// order, then an 8-byte trailer: "TVDB" and the CRC-32 of every byte before
// the checksum (uint32). No header, no padding. Files written before the
// trailer existed end right after the last record; they still load, but only
// a cut in them is detected, not a flipped bit.
//
// Ownership: one OpeningDatabase per Engine. The command thread opens, queries
// and saves it; the main search thread merges a search's results into it at the
// end of a search. Every operation on an OpeningDatabase takes its lock, so a
// query never meets an update half done.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tavlik {

constexpr uint8_t LABEL_NONE = 0;        // never set
constexpr uint8_t LABEL_WIN = 'w';       // the side not to move has a proven win
constexpr uint8_t LABEL_LOSS = 'l';      // the side not to move has a proven loss
constexpr uint8_t LABEL_SEARCHED = 0xFF; // searched without a proven result

constexpr uint8_t KEY_TAG = 4;
constexpr int RECORD_VALUE_LENGTH = 5;
constexpr size_t MAX_RECORD_BYTES = 1024;  // longer records in a file are skipped
constexpr std::array<uint8_t, 4> DATABASE_MAGIC = {'T', 'V', 'D', 'B'};
constexpr size_t DATABASE_TRAILER_BYTES = 8;  // magic and checksum

// CRC-32 (the zlib/PNG polynomial) of `bytes`.
uint32_t databaseChecksum(std::span<const uint8_t> bytes);

struct DatabaseValue {
  uint8_t label = LABEL_NONE;
  int16_t score = 0;
  uint16_t depth = 0;
};

struct DatabaseRecord {
  std::vector<uint8_t> bytes;

  int keyLength() const;
  int valueLength() const;  // -1 when the block cannot hold the value length
  // Label, score and depth as far as the value holds them; missing fields read 0.
  DatabaseValue value() const;
  bool decisive() const;  // holds a value labelled win or loss

  // Setters write their field of a 5-byte value in place (no-op on shorter values).
  void setLabel(uint8_t label);
  void setScore(int16_t score);
  void setDepth(uint16_t depth);
};

bool keyLess(const DatabaseRecord& a, const DatabaseRecord& b);
bool sameKey(const DatabaseRecord& a, const DatabaseRecord& b);

// Record with the canonical key of a move list (entries x << 5 | y; colour bits
// ignored) on a width x height board, and a zero 5-byte value. The key is the
// smallest of the eight symmetric images; the four that swap the axes apply
// only to square boards.
DatabaseRecord canonicalKey(std::span<const uint32_t> moves, int width, int height);

// Merge rule for a new record `fresh` with the key of `stored`: whether it
// replaces the stored one. A decisive record gives way only to a decisive one
// with a larger absolute score; any other gives way to a decisive one, or to
// one searched deeper.
bool replacesStored(const DatabaseRecord& stored, const DatabaseRecord& fresh);

class OpeningDatabase {
 public:
  explicit OpeningDatabase(std::string path) : path_(std::move(path)) {}
  OpeningDatabase(const OpeningDatabase&) = delete;
  OpeningDatabase& operator=(const OpeningDatabase&) = delete;

  const std::string& path() const { return path_; }
  size_t recordCount() const;
  bool dirty() const;
  std::vector<DatabaseRecord> copyRecords() const;  // the sorted list, for inspection

  // Insert `record` at its place, or merge it with the stored record of the
  // same key (replacesStored). Marks the database changed either way.
  void insertOrMerge(const DatabaseRecord& record);

 private:
  friend std::string loadDatabase(OpeningDatabase& db);
  friend std::string saveDatabase(OpeningDatabase& db);
  friend DatabaseValue queryDatabase(const OpeningDatabase& db, const DatabaseRecord& key);

  std::string path_;
  mutable std::mutex lock_;
  std::vector<DatabaseRecord> records_;  // ascending key order, keys unique
  bool dirty_ = false;
};

// Replace the records by the file's (sorted by key, the first of equal keys
// kept, records over MAX_RECORD_BYTES skipped). When nothing is at the path
// but its ".bak" is a file (a save was killed between its two renames), the
// backup is read instead. A missing or unreadable file changes nothing and
// returns an empty text. A damaged file (cut short, extra bytes, a checksum
// that does not match) changes nothing either and returns an error text.
std::string loadDatabase(OpeningDatabase& db);

// Write the records when they changed since the last load or save. The new
// contents go to path + ".tmp" first and are flushed to the disk; only then
// does the old file become path + ".bak" (replacing an older one) and the new
// file take its place, and the folder is flushed too. Returns an error text,
// empty on success or when there was nothing to write. An error leaves the
// previous contents at the path (and, unless the very last rename failed, the
// backup as it was).
std::string saveDatabase(OpeningDatabase& db);

// Label, score and depth stored for the key's position; zeros if none.
DatabaseValue queryDatabase(const OpeningDatabase& db, const DatabaseRecord& key);

}  // namespace tavlik
