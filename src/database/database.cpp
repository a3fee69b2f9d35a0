#include "database/database.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/platform.h"

namespace tavlik {

namespace {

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

int DatabaseRecord::valueLength() const {
  const size_t at = size_t(keyLength()) + 2;
  return bytes.size() >= at + 2 ? readU16(bytes.data() + at) : -1;
}

DatabaseValue DatabaseRecord::value() const {
  DatabaseValue v;
  const int length = valueLength();
  const size_t at = size_t(valueOffset(*this));
  if (length >= 1 && bytes.size() >= at + 1) v.label = bytes[at];
  if (length > 4 && bytes.size() >= at + 5) {
    v.score = int16_t(readU16(bytes.data() + at + 1));
    v.depth = readU16(bytes.data() + at + 3);
  }
  return v;
}

bool DatabaseRecord::decisive() const {
  const uint8_t label = value().label;
  return label == LABEL_WIN || label == LABEL_LOSS;
}

void DatabaseRecord::setLabel(uint8_t label) {
  if (valueLength() >= RECORD_VALUE_LENGTH) bytes[valueOffset(*this)] = label;
}
void DatabaseRecord::setScore(int16_t score) {
  if (valueLength() >= RECORD_VALUE_LENGTH) writeU16(bytes.data() + valueOffset(*this) + 1, uint16_t(score));
}
void DatabaseRecord::setDepth(uint16_t depth) {
  if (valueLength() >= RECORD_VALUE_LENGTH) writeU16(bytes.data() + valueOffset(*this) + 3, depth);
}

bool keyLess(const DatabaseRecord& a, const DatabaseRecord& b) {
  const int la = a.keyLength(), lb = b.keyLength();
  if (la != lb) return la < lb;
  return std::memcmp(a.bytes.data() + 2, b.bytes.data() + 2, size_t(la)) < 0;
}

bool sameKey(const DatabaseRecord& a, const DatabaseRecord& b) { return !keyLess(a, b) && !keyLess(b, a); }

// --- canonical key -----------------------------------------------------------

namespace {

struct Point {
  int x, y;
};

// Image of (x, y) under board map `variant` (0..7); 3, 4, 6 and 7 swap axes.
Point mapPoint(int variant, Point p, int w, int h) {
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
  std::sort(image.begin(), image.end(), [](Point a, Point b) { return a.x * 32 + a.y < b.x * 32 + b.y; });
  for (const Point& p : image) {
    *out++ = uint8_t(p.x);
    *out++ = uint8_t(p.y);
  }
  return out;
}

}  // namespace

DatabaseRecord canonicalKey(std::span<const uint32_t> moves, int width, int height) {
  std::vector<Point> groups[2];
  for (size_t i = 0; i < moves.size(); ++i) groups[i % 2].push_back({int((moves[i] >> 5) & 31), int(moves[i] & 31)});

  const size_t keyLength = 3 + 2 * moves.size();
  DatabaseRecord best;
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
    const bool swapsAxes = variant == 3 || variant == 4 || variant == 6 || variant == 7;
    if (swapsAxes && width != height) continue;  // identical to variant 0 there
    uint8_t* out = writeGroup(groups[0], variant, width, height, image.data() + 3);
    writeGroup(groups[1], variant, width, height, out);
    if (variant == 0 || std::memcmp(image.data(), key, keyLength) < 0) std::copy(image.begin(), image.end(), key);
  }
  return best;
}

// --- merge -------------------------------------------------------------------

bool replacesStored(const DatabaseRecord& stored, const DatabaseRecord& fresh) {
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

std::vector<DatabaseRecord> OpeningDatabase::copyRecords() const {
  std::lock_guard<std::mutex> guard(lock_);
  return records_;
}

void OpeningDatabase::insertOrMerge(const DatabaseRecord& record) {
  std::lock_guard<std::mutex> guard(lock_);
  auto at = std::lower_bound(records_.begin(), records_.end(), record, keyLess);
  if (at == records_.end() || !sameKey(*at, record))
    records_.insert(at, record);
  else if (replacesStored(*at, record))
    *at = record;
  dirty_ = true;
}

DatabaseValue queryDatabase(const OpeningDatabase& db, const DatabaseRecord& key) {
  std::lock_guard<std::mutex> guard(db.lock_);
  auto at = std::lower_bound(db.records_.begin(), db.records_.end(), key, keyLess);
  if (at == db.records_.end() || !sameKey(*at, key)) return {};
  return at->value();
}

// --- file --------------------------------------------------------------------

namespace {

bool readBytes(std::istream& in, uint8_t* out, size_t n) {
  in.read(reinterpret_cast<char*>(out), std::streamsize(n));
  return size_t(in.gcount()) == n;
}

// Next record of the file into `record`; false on a short read.
bool readRecord(std::istream& in, DatabaseRecord& record) {
  uint8_t field[2];
  if (!readBytes(in, field, 2)) return false;
  const size_t keyLength = readU16(field);
  record.bytes.resize(keyLength + 4);
  std::copy(field, field + 2, record.bytes.begin());
  if (!readBytes(in, record.bytes.data() + 2, keyLength + 2)) return false;
  const size_t valueLength = readU16(record.bytes.data() + 2 + keyLength);
  record.bytes.resize(keyLength + 4 + valueLength);
  return readBytes(in, record.bytes.data() + keyLength + 4, valueLength);
}

}  // namespace

void loadDatabase(OpeningDatabase& db) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(db.path_, ec)) return;  // no devices, pipes or folders
  std::ifstream in(db.path_, std::ios::binary);
  if (!in) return;

  std::lock_guard<std::mutex> guard(db.lock_);
  db.records_.clear();
  uint8_t countField[4];
  if (readBytes(in, countField, 4)) {
    const uint32_t count = readU32(countField);
    DatabaseRecord record;
    for (uint32_t i = 0; i < count && readRecord(in, record); ++i) {
      if (record.bytes.size() <= MAX_RECORD_BYTES) db.records_.push_back(record);
    }
  }
  std::stable_sort(db.records_.begin(), db.records_.end(), keyLess);
  db.records_.erase(std::unique(db.records_.begin(), db.records_.end(), sameKey), db.records_.end());
  db.dirty_ = false;
}

namespace {

std::string failure(const std::string& what, const std::string& path, int error) {
  return "database not saved: cannot " + what + " " + path + " (" + std::strerror(error) + ")";
}

// Write the whole file to `path`, flushed to the disk; an error text on failure.
std::string writeFile(const std::string& path, const std::vector<DatabaseRecord>& records) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return failure("create", path, errno);
  const uint32_t count = uint32_t(records.size());
  const uint8_t countField[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
  bool ok = std::fwrite(countField, 1, 4, f) == 4;
  for (const DatabaseRecord& r : records) ok = ok && std::fwrite(r.bytes.data(), 1, r.bytes.size(), f) == r.bytes.size();
  ok = ok && platform::flushToDisk(f);
  int error = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) return {};
  std::remove(path.c_str());
  return failure("write", path, error);
}

}  // namespace

std::string saveDatabase(OpeningDatabase& db) {
  std::lock_guard<std::mutex> guard(db.lock_);
  if (db.path_.empty() || !db.dirty_) return {};

  namespace fs = std::filesystem;
  const std::string temporary = db.path_ + ".tmp", backup = db.path_ + ".bak";
  std::error_code ec;
  const fs::file_status target = fs::symlink_status(db.path_, ec);
  if (fs::is_directory(target)) return failure("replace", db.path_, EISDIR);

  if (std::string error = writeFile(temporary, db.records_); !error.empty()) return error;
  // filesystem::rename replaces an existing target on every system (the C
  // library's rename does not on Windows).
  std::error_code backedUp, replaced;
  if (fs::exists(target)) fs::rename(db.path_, backup, backedUp);
  if (backedUp) {
    std::string error = failure("back up", db.path_, backedUp.value());
    std::remove(temporary.c_str());
    return error;
  }
  fs::rename(temporary, db.path_, replaced);
  if (replaced) {
    std::string error = failure("replace", db.path_, replaced.value());
    if (fs::exists(target)) fs::rename(backup, db.path_, backedUp);
    std::remove(temporary.c_str());
    return error;
  }
  db.dirty_ = false;
  return {};
}

}  // namespace tavlik
