/*
 * Keeps opening records in memory, sorted by key, and reads and writes them as one file. A record
 * is a single byte block: key length, key, value length, value, with both lengths as two
 * little-endian bytes. canonicalKey turns a move list into a key shared by all its mirrored and
 * rotated forms, and queries and merges find that key by binary search. This works only while the
 * vector stays sorted by keyLess without duplicates, which loading establishes and insertOrMerge
 * preserves. The database's lock guards the records and the dirty flag, and a save writes the file
 * only when that flag is set.
 */
#include "database/database.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/platform.h"

namespace tavlik {

namespace {

// Assembles the value byte by byte, so neither the byte order of the machine nor alignment
// matters. The caller makes sure that the bytes exist.
uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t readU32(const uint8_t* p) { return uint32_t(readU16(p)) | uint32_t(readU16(p + 2)) << 16; }
void writeU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Offset of the value bytes within the block.
int valueOffset(const DatabaseRecord& r) { return r.keyLength() + 4; }

}  // namespace

// --- records ---------------------------------------------------------------

int DatabaseRecord::keyLength() const { return bytes.size() >= 2 ? readU16(bytes.data()) : 0; }

// Gives -1 when the block ends before the length field, which makes the readers and setters below
// treat the value as absent. With a 13-byte key the field is at offset 15 and the value starts at
// 17.
int DatabaseRecord::valueLength() const {
  const size_t at = size_t(keyLength()) + 2;
  return bytes.size() >= at + 2 ? readU16(bytes.data() + at) : -1;
}

// The value holds the label in byte 0, the score in bytes 1-2 and the depth in bytes 3-4. Both the
// declared length and the real size are tested, so a short value leaves the remaining fields at
// their defaults.
DatabaseValue DatabaseRecord::value() const {
  DatabaseValue v;
  const int length = valueLength();
  const size_t at = size_t(valueOffset(*this));
  if (length >= 1 && bytes.size() >= at + 1) v.label = bytes[at];
  if (length > 4 && bytes.size() >= at + 5) {
    // The cast restores the sign: the stored bytes FE FF give -2.
    v.score = int16_t(readU16(bytes.data() + at + 1));
    v.depth = readU16(bytes.data() + at + 3);
  }
  return v;
}

bool DatabaseRecord::decisive() const {
  const uint8_t label = value().label;
  return label == LABEL_WIN || label == LABEL_LOSS;
}

// The three setters overwrite bytes in place and never grow the block. A record whose declared
// value is shorter than RECORD_VALUE_LENGTH stays unchanged.
void DatabaseRecord::setLabel(uint8_t label) {
  if (valueLength() >= RECORD_VALUE_LENGTH) bytes[valueOffset(*this)] = label;
}
void DatabaseRecord::setScore(int16_t score) {
  if (valueLength() >= RECORD_VALUE_LENGTH) writeU16(bytes.data() + valueOffset(*this) + 1, uint16_t(score));
}
void DatabaseRecord::setDepth(uint16_t depth) {
  if (valueLength() >= RECORD_VALUE_LENGTH) writeU16(bytes.data() + valueOffset(*this) + 3, depth);
}

// Shorter keys come first, then byte order decides. Sorting, searching and removing duplicates all
// depend on this one order. Each record must really hold the key bytes that its length field
// declares, because memcmp reads that many.
bool keyLess(const DatabaseRecord& a, const DatabaseRecord& b) {
  const int la = a.keyLength(), lb = b.keyLength();
  if (la != lb) return la < lb;
  return std::memcmp(a.bytes.data() + 2, b.bytes.data() + 2, size_t(la)) < 0;
}

// Looks at keys only, so records with different values still count as duplicates.
bool sameKey(const DatabaseRecord& a, const DatabaseRecord& b) { return !keyLess(a, b) && !keyLess(b, a); }

// --- canonical key -----------------------------------------------------------

namespace {

struct Point {
  int x, y;
};

// Image of (x, y) under board map `variant` (0..7); 3, 4, 6 and 7 swap axes.
Point mapPoint(int variant, Point p, int w, int h) {
  // The cases are the symmetries of the board: 1 and 2 mirror one axis, 3 and 4 mirror on a
  // diagonal, 5 is the half turn, 6 and 7 are the quarter turns. On a 15 x 15 board variant 6
  // takes (2,3) to (11,2), and variant 7 takes that back to (2,3).
  switch (variant) {
    case 1: return {w - 1 - p.x, p.y};
    case 2: return {p.x, h - 1 - p.y};
    case 3: return {p.y, p.x};
    case 4: return {h - 1 - p.y, h - 1 - p.x};
    case 5: return {w - 1 - p.x, h - 1 - p.y};
    case 6: return {h - 1 - p.y, p.x};
    case 7: return {p.y, h - 1 - p.x};
    default: return p;
  }
}

// Write one group's images under `variant`, sorted by square, as byte pairs.
uint8_t* writeGroup(const std::vector<Point>& group, int variant, int w, int h, uint8_t* out) {
  std::vector<Point> image(group.size());
  std::transform(group.begin(), group.end(), image.begin(), [&](Point p) { return mapPoint(variant, p, w, h); });
  // Sorting removes the order in which the stones were played, so move orders that reach the same
  // stones give the same bytes. Coordinates are below 32, so x decides first and y breaks ties.
  std::sort(image.begin(), image.end(), [](Point a, Point b) { return a.x * 32 + a.y < b.x * 32 + b.y; });
  for (const Point& p : image) {
    *out++ = uint8_t(p.x);
    *out++ = uint8_t(p.y);
  }
  return out;
}

}  // namespace

// The key is a tag, the board size and then the squares of both groups. The boundary between the
// groups is not stored, because it follows from the length: with 5 moves the first group has 3
// squares and the second 2.
DatabaseRecord canonicalKey(std::span<const uint32_t> moves, int width, int height) {
  std::vector<Point> groups[2];
  // The side comes from the position in the list, not from the colour bits of the move word, so
  // the moves must alternate.
  for (size_t i = 0; i < moves.size(); ++i) groups[i % 2].push_back({int((moves[i] >> 5) & 31), int(moves[i] & 31)});

  const size_t keyLength = 3 + 2 * moves.size();
  DatabaseRecord best;
  // The value bytes start at zero; callers fill them through the setters.
  best.bytes.assign(keyLength + 4 + RECORD_VALUE_LENGTH, 0);
  writeU16(best.bytes.data(), uint16_t(keyLength));
  writeU16(best.bytes.data() + 2 + keyLength, RECORD_VALUE_LENGTH);
  uint8_t* key = best.bytes.data() + 2;
  key[0] = KEY_TAG;
  key[1] = uint8_t(width);
  key[2] = uint8_t(height);

  std::vector<uint8_t> image(keyLength);
  std::copy(key, key + 3, image.begin());
  for (int variant = 0; variant < 8; ++variant) {
    // On a rectangular board a map that swaps the axes would no longer fit the width and height in
    // the key, which leaves variants 0, 1, 2 and 5.
    const bool swapsAxes = variant == 3 || variant == 4 || variant == 6 || variant == 7;
    if (swapsAxes && width != height) continue;  // identical to variant 0 there
    uint8_t* out = writeGroup(groups[0], variant, width, height, image.data() + 3);
    writeGroup(groups[1], variant, width, height, out);
    // Variant 0 is copied without a comparison because the key body is still zero and would win
    // against real squares. After that the smallest image stays: a single stone at (12,3) on 15 x
    // 15 ends up as (2,3).
    if (variant == 0 || std::memcmp(image.data(), key, keyLength) < 0) std::copy(image.begin(), image.end(), key);
  }
  return best;
}

// --- merge -------------------------------------------------------------------

bool replacesStored(const DatabaseRecord& stored, const DatabaseRecord& fresh) {
  // A decisive record gives way only to a decisive one with a larger absolute score, so a deep but
  // undecided result cannot displace it. An undecided record gives way to any decisive one or to
  // greater depth. Ties keep what is stored.
  const DatabaseValue e = stored.value(), p = fresh.value();
  if (stored.decisive()) return fresh.decisive() && std::abs(int(p.score)) > std::abs(int(e.score));
  return fresh.decisive() || p.depth > e.depth;
}

size_t OpeningDatabase::recordCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return records_.size();
}

bool OpeningDatabase::dirty() const {
  std::lock_guard<std::mutex> guard(lock_);
  return dirty_;
}

// Returns a snapshot, so the caller can go through it without holding the lock while other threads
// insert.
std::vector<DatabaseRecord> OpeningDatabase::copyRecords() const {
  std::lock_guard<std::mutex> guard(lock_);
  return records_;
}

void OpeningDatabase::insertOrMerge(const DatabaseRecord& record) {
  std::lock_guard<std::mutex> guard(lock_);
  // This is the first record not below the new key: either its match or the place where inserting
  // keeps the order.
  auto at = std::lower_bound(records_.begin(), records_.end(), record, keyLess);
  if (at == records_.end() || !sameKey(*at, record))
    records_.insert(at, record);
  else if (replacesStored(*at, record))
    *at = record;
  // Set whatever the outcome, so even a record that loses the merge makes the next save write the
  // file.
  dirty_ = true;
}

DatabaseValue queryDatabase(const OpeningDatabase& db, const DatabaseRecord& key) {
  std::lock_guard<std::mutex> guard(db.lock_);
  auto at = std::lower_bound(db.records_.begin(), db.records_.end(), key, keyLess);
  // An absent key gives the same default value as a record without value bytes, so the caller
  // cannot tell the two apart.
  if (at == db.records_.end() || !sameKey(*at, key)) return {};
  return at->value();
}

// --- file --------------------------------------------------------------------

uint32_t databaseChecksum(std::span<const uint8_t> bytes) {
  // This is the common reflected CRC-32, as in zlib: the ASCII digits 123456789 give CBF43926. The
  // table is built on the first call, and the language makes that initialisation thread-safe.
  static const auto table = []() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

namespace {

namespace fs = std::filesystem;

// The whole file, or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The records of a file image; an error text when the image is damaged. A
// file ending in the magic and a checksum must match the checksum; one
// without them (the older format) must end right after its last record.
std::string parseFile(const std::vector<uint8_t>& file, std::vector<DatabaseRecord>& records) {
  // On an error the output vector may already hold some records, so the caller must discard it.
  if (file.empty()) return "the file is empty";
  size_t end = file.size();
  const bool trailer = end >= 4 + DATABASE_TRAILER_BYTES &&
                       std::equal(DATABASE_MAGIC.begin(), DATABASE_MAGIC.end(), file.end() - DATABASE_TRAILER_BYTES);
  if (trailer) {
    end -= DATABASE_TRAILER_BYTES;
    // The checksum covers the count, the records and the magic, the same range that fileImage sums
    // before appending it.
    if (readU32(file.data() + end + 4) != databaseChecksum(std::span(file.data(), end + 4))) return "checksum mismatch";
  }
  if (end < 4) return "the file is cut short";
  // The count is not used to reserve memory. If it is too large, the loop stops at the first block
  // that does not fit.
  const uint32_t count = readU32(file.data());
  size_t at = 4;
  for (uint32_t i = 0; i < count; ++i) {
    // Each length is tested before the bytes behind it are read. The tests subtract from end, and
    // since at never passes end, this cannot wrap around.
    if (end - at < 2) return "the file is cut short";
    const size_t keyLength = readU16(file.data() + at);
    if (end - at < keyLength + 4) return "the file is cut short";
    const size_t length = keyLength + 4 + readU16(file.data() + at + 2 + keyLength);
    if (end - at < length) return "the file is cut short";
    // A record above the size limit is left out but still stepped over, so the ones after it are
    // read correctly.
    if (length <= MAX_RECORD_BYTES) records.push_back({std::vector<uint8_t>(file.begin() + at, file.begin() + at + length)});
    at += length;
  }
  // This also catches a damaged magic: the file then passes for the older format, and its trailer
  // is left over after the last record.
  if (at != end) return "unexpected bytes after the records";
  return {};
}

}  // namespace

// Only a damaged file gives an error text. A missing or unreadable one returns empty text and
// leaves the database as it was. Parsing and sorting work on a local vector, so the lock is held
// just for the exchange. The loaded records replace those in memory; they are not merged.
std::string loadDatabase(OpeningDatabase& db) {
  std::error_code ec;
  std::string source = db.path_;
  // A save killed between its two renames leaves only the backup.
  if (!fs::exists(fs::symlink_status(source, ec)) && fs::is_regular_file(source + ".bak", ec)) source += ".bak";
  if (!fs::is_regular_file(source, ec)) return {};  // no devices, pipes or folders
  const std::optional<std::vector<uint8_t>> file = readWholeFile(source);
  if (!file) return {};

  std::vector<DatabaseRecord> records;
  if (const std::string damage = parseFile(*file, records); !damage.empty())
    return "database not loaded: " + source + " is damaged (" + damage + "); it is left as it is";
  // The file may be in any order. Because the sort is stable, the record that comes first in the
  // file survives among those with equal keys.
  std::stable_sort(records.begin(), records.end(), keyLess);
  records.erase(std::unique(records.begin(), records.end(), sameKey), records.end());

  std::lock_guard<std::mutex> guard(db.lock_);
  db.records_ = std::move(records);
  db.dirty_ = false;
  return {};
}

namespace {

std::string failure(const std::string& what, const std::string& path, int error) {
  return "database not saved: cannot " + what + " " + path + " (" + std::strerror(error) + ")";
}

// The file image: count, records, trailer.
std::vector<uint8_t> fileImage(const std::vector<DatabaseRecord>& records) {
  std::vector<uint8_t> out(4);
  const uint32_t count = uint32_t(records.size());
  for (int i = 0; i < 4; ++i) out[size_t(i)] = uint8_t(count >> (8 * i));
  for (const DatabaseRecord& r : records) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  out.insert(out.end(), DATABASE_MAGIC.begin(), DATABASE_MAGIC.end());
  // Must come after the magic and before the checksum's own bytes, or parseFile would reject the
  // file.
  const uint32_t checksum = databaseChecksum(out);
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(checksum >> (8 * i)));
  return out;
}

// Write the whole file to `path`, flushed to the disk; an error text on failure.
std::string writeFile(const std::string& path, const std::vector<uint8_t>& image) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return failure("create", path, errno);
  bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  // The data must reach the disk before the caller renames the file, or a power cut could leave
  // the new name on incomplete contents.
  ok = ok && platform::flushToDisk(f);
  // errno is saved before fclose or remove can change it. EIO steps in when errno is 0, because 0
  // means success below.
  int error = ok ? 0 : (errno ? errno : EIO);
  // Closing can still report a failed write. It happens on every path, and an earlier error takes
  // precedence.
  if (std::fclose(f) != 0 && ok) error = errno ? errno : EIO;
  if (error == 0) return {};
  std::remove(path.c_str());
  return failure("write", path, error);
}

// Moves `from` over `to` (std::rename fails on Windows when `to` exists);
// errno-style error, 0 on success.
int moveFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec ? (ec.value() ? ec.value() : EIO) : 0;
}

}  // namespace

// Writes a temporary file, moves the old file to the backup name and then moves the new one into
// place. The lock is held throughout, so queries and inserts wait for the disk, but no record can
// arrive between writing the image and clearing the dirty flag.
std::string saveDatabase(OpeningDatabase& db) {
  std::lock_guard<std::mutex> guard(db.lock_);
  if (db.path_.empty() || !db.dirty_) return {};

  const std::string temporary = db.path_ + ".tmp", backup = db.path_ + ".bak";
  std::error_code ec;
  // Taken once, before anything moves. Later tests of target tell whether there was a file at the
  // start, not whether one is there now. A symbolic link is examined itself, not followed.
  const fs::file_status target = fs::symlink_status(db.path_, ec);
  // Without this test the first rename would move the whole folder to the backup name.
  if (fs::is_directory(target)) return failure("replace", db.path_, EISDIR);

  if (std::string error = writeFile(temporary, fileImage(db.records_)); !error.empty()) return error;
  // Between these two renames only the backup holds the previous contents;
  // loading falls back to it then.
  if (fs::exists(target)) {
    // A successful move replaces the backup of the previous save. If it fails, the old file is
    // still in place and only the temporary one has to go.
    if (const int e = moveFile(db.path_, backup)) {
      std::remove(temporary.c_str());
      return failure("back up", db.path_, e);
    }
  }
  if (const int e = moveFile(temporary, db.path_)) {
    // Puts the old file back under its name. If that fails too, the backup remains and
    // loadDatabase finds it.
    if (fs::exists(target)) moveFile(backup, db.path_);
    std::remove(temporary.c_str());
    return failure("replace", db.path_, e);
  }
  platform::flushFolder(fs::path(db.path_).parent_path().string());
  // Reached only after both renames, so after a failed save the flag is still set and the next
  // call tries again.
  db.dirty_ = false;
  return {};
}

}  // namespace tavlik
