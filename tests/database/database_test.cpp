/*
 * Checks position records from raw bytes up to saved files. Key tests fix the byte layout and the
 * symmetry folding, value tests fix the field encoding and the merge rule, and the fixture tests
 * drive a database through insert, query, save and load. The byte builders at the top and in the
 * fixture assemble expected records and files by hand, so the library's output is compared with an
 * independent image of the format. Records R1 to R3 are shared by the fixture tests as known
 * contents, and each of those tests works in a temporary folder of its own.
 */
#include "database/database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "board/move.h"

namespace tavlik {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The order of the pairs matters: canonicalKey groups entries by even and odd index, so swapping
// two neighbours gives a different position. The squares carry no colour bits.
std::vector<uint32_t> points(std::initializer_list<std::pair<int, int>> xy) {
  std::vector<uint32_t> list;
  for (auto [x, y] : xy) list.push_back(makeSquare(x, y));
  return list;
}

// A record from raw key and value bytes.
DatabaseRecord record(const Bytes& key, const Bytes& value) {
  DatabaseRecord r;
  // Lengths are two bytes, low byte first: a key of 1100 bytes (0x044C) starts the record with
  // 0x4C, 0x04. Nothing is checked or reordered here, which lets tests build keys and values that
  // canonicalKey would not produce.
  r.bytes = {uint8_t(key.size()), uint8_t(key.size() >> 8)};
  r.bytes.insert(r.bytes.end(), key.begin(), key.end());
  r.bytes.push_back(uint8_t(value.size()));
  r.bytes.push_back(uint8_t(value.size() >> 8));
  r.bytes.insert(r.bytes.end(), value.begin(), value.end());
  return r;
}

// A 5-byte value record keyed by a move list on 15 x 15.
DatabaseRecord valued(std::initializer_list<std::pair<int, int>> xy, uint8_t label, int16_t score, uint16_t depth) {
  // canonicalKey already appends a zeroed five-byte value, so the setters below fill existing
  // bytes and the record does not grow.
  DatabaseRecord r = canonicalKey(points(xy), 15, 15);
  r.setLabel(label);
  r.setScore(score);
  r.setDepth(depth);
  return r;
}

// ---------------------------------------------------------------------------
// Keys

TEST(CanonicalKey, LayoutOfThreeEntries) {
  // Entries 0 and 2 form the first group, entry 1 the second; here the
  // unmapped image is already the smallest.
  const DatabaseRecord r = canonicalKey(points({{0, 2}, {0, 0}, {0, 1}}), 15, 15);
  // Read in order: key length 9, tag 4, board 15 x 15, the first group sorted to (0,1) (0,2), the
  // second group (0,0), value length 5 and five zero bytes. That is 2 + 9 + 2 + 5 = 18 bytes. The
  // input had (0,2) before (0,1), so the sorting inside a group shows.
  const Bytes expected = {9, 0, 4, 15, 15, 0, 1, 0, 2, 0, 0, 5, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(r.bytes, expected);
  EXPECT_EQ(r.keyLength(), 9);
  EXPECT_EQ(r.valueLength(), 5);
}

TEST(CanonicalKey, EmptyListIsTagAndSize) {
  // With no moves the key is just tag, width and height, hence length 3. The unequal sides show
  // that width comes before height.
  const Bytes expected = {3, 0, 4, 15, 20, 5, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(canonicalKey({}, 15, 20).bytes, expected);
}

// A move's side comes from its index in the list, so flags already set on a square must not leak
// into the key and split one position into two records.
TEST(CanonicalKey, ColourBitsAreIgnored) {
  std::vector<uint32_t> coloured = points({{7, 7}, {8, 8}});
  coloured[0] |= COLOUR_X;
  coloured[1] |= COLOUR_O;
  EXPECT_EQ(canonicalKey(coloured, 15, 15).bytes, canonicalKey(points({{7, 7}, {8, 8}}), 15, 15).bytes);
}

TEST(CanonicalKey, MoveOrderMattersOnlyThroughColour) {
  const auto key = [](std::initializer_list<std::pair<int, int>> xy) { return canonicalKey(points(xy), 15, 15).bytes; };
  // Both lists put (7,7) and (6,9) at even indexes and (8,8) and (3,2) at odd ones. The next check
  // swaps the first two moves, which moves (8,8) into the even group and so makes another
  // position.
  EXPECT_EQ(key({{7, 7}, {8, 8}, {6, 9}, {3, 2}}), key({{6, 9}, {3, 2}, {7, 7}, {8, 8}}));
  EXPECT_NE(key({{7, 7}, {8, 8}, {6, 9}, {3, 2}}), key({{8, 8}, {7, 7}, {6, 9}, {3, 2}}));
}

// Images of a list under a map of (x, y).
template <class Map>
std::vector<uint32_t> mapped(const std::vector<uint32_t>& list, Map map) {
  std::vector<uint32_t> out;
  for (uint32_t s : list) out.push_back(map(squareX(s), squareY(s)));
  return out;
}

TEST(CanonicalKey, SymmetricPositionsShareTheKey) {
  std::mt19937 rng(11);
  // The two oblong boards cover both wider-than-high and higher-than-wide shapes, where mirrors
  // and the half turn are tested without the transposed images.
  for (auto [w, h] : {std::pair{15, 15}, std::pair{15, 20}, std::pair{6, 5}}) {
    for (int trial = 0; trial < 20; ++trial) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " trial " << trial);
      std::vector<uint32_t> list;
      // Lists run from 1 to 9 entries, so both group sizes vary, and a square may occur twice. The
      // fixed seed makes a failing trial repeatable.
      for (int i = 0; i < 1 + trial % 9; ++i) list.push_back(makeSquare(int(rng() % w), int(rng() % h)));
      const Bytes key = canonicalKey(list, w, h).bytes;
      EXPECT_EQ(canonicalKey(mapped(list, [&](int x, int y) { return makeSquare(w - 1 - x, y); }), w, h).bytes, key);
      EXPECT_EQ(canonicalKey(mapped(list, [&](int x, int y) { return makeSquare(x, h - 1 - y); }), w, h).bytes, key);
      EXPECT_EQ(canonicalKey(mapped(list, [&](int x, int y) { return makeSquare(w - 1 - x, h - 1 - y); }), w, h).bytes,
                key);
      if (w == h) {
        // Swapping the axes maps the board onto itself if the sides are equal. This diagonal
        // mirror and the quarter turn below, combined with the mirrors above, generate all eight
        // symmetries of a square.
        EXPECT_EQ(canonicalKey(mapped(list, [&](int x, int y) { return makeSquare(y, x); }), w, h).bytes, key);
        EXPECT_EQ(canonicalKey(mapped(list, [&](int x, int y) { return makeSquare(h - 1 - y, x); }), w, h).bytes, key);
      }
    }
  }
}

TEST(CanonicalKey, TranspositionOnlyOnSquareBoards) {
  // No coordinate exceeds 9, so both lists fit on 15 x 20 as well. The keys there differ because
  // of the symmetry rule and not because a move falls off the board.
  const auto list = points({{1, 2}, {3, 7}, {2, 9}});
  const auto transposed = points({{2, 1}, {7, 3}, {9, 2}});
  EXPECT_EQ(canonicalKey(list, 15, 15).bytes, canonicalKey(transposed, 15, 15).bytes);
  EXPECT_NE(canonicalKey(list, 15, 20).bytes, canonicalKey(transposed, 15, 20).bytes);
}

TEST(KeyOrder, ShorterFirstThenUnsignedBytes) {
  // The bytes 200, 200 are larger than anything in the next key, so this key can come first by its
  // length alone. The 0x7F and 0x80 pair then catches a signed comparison, in which 0x80 would be
  // -128 and sort first.
  const DatabaseRecord shortKey = record({4, 15, 15, 200, 200}, {});
  const DatabaseRecord low = record({4, 15, 15, 0x7F, 0, 0, 0}, {});
  const DatabaseRecord high = record({4, 15, 15, 0x80, 0, 0, 0}, {'w'});
  EXPECT_TRUE(keyLess(shortKey, low));
  EXPECT_TRUE(keyLess(low, high));
  EXPECT_FALSE(keyLess(high, low));
  EXPECT_TRUE(sameKey(high, record({4, 15, 15, 0x80, 0, 0, 0}, {1, 2, 3, 4, 5})));  // values do not count
}

// ---------------------------------------------------------------------------
// Values and merging

TEST(RecordValue, SettersWriteLittleEndianFields) {
  DatabaseRecord r = canonicalKey(points({{7, 7}}), 15, 15);
  r.setLabel(LABEL_WIN);
  // In 16 bits -31990 is 65536 - 31990 = 33546, which is 0x830A, stored as 0x0A, 0x83. A negative
  // score checks that the sign survives the trip through bytes.
  r.setScore(-31990);  // 0x830A
  r.setDepth(0x0102);
  const Bytes tail(r.bytes.end() - 5, r.bytes.end());
  EXPECT_EQ(tail, (Bytes{'w', 0x0A, 0x83, 0x02, 0x01}));
  const DatabaseValue v = r.value();
  EXPECT_EQ(v.label, LABEL_WIN);
  EXPECT_EQ(v.score, -31990);
  EXPECT_EQ(v.depth, 0x0102);
}

// Score and depth are read if at least five value bytes exist; with one to four the label alone
// counts, even where score bytes are present. Bytes past the fifth are ignored. The last case ends
// right after its key, so reading the value length must be bounds-checked too.
TEST(RecordValue, ShortValuesReadWhatTheyHold) {
  struct Case {
    const char* name;
    DatabaseRecord r;
    uint8_t label;
    int16_t score;
    uint16_t depth;
  } cases[] = {
      {"five bytes", record({4, 9, 9}, {'l', 1, 0, 7, 0}), 'l', 1, 7},
      {"longer value", record({4, 9, 9}, {'w', 2, 0, 3, 0, 9, 9}), 'w', 2, 3},
      {"four bytes: label only", record({4, 9, 9}, {'l', 1, 0, 7}), 'l', 0, 0},
      {"one byte", record({4, 9, 9}, {'w'}), 'w', 0, 0},
      {"no value", record({4, 9, 9}, {}), 0, 0, 0},
      {"no value length", DatabaseRecord{{3, 0, 4, 9, 9}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DatabaseValue v = c.r.value();
    EXPECT_EQ(v.label, c.label);
    EXPECT_EQ(v.score, c.score);
    EXPECT_EQ(v.depth, c.depth);
  }
}

// Once either record is proven, the larger absolute score stays, and a tie keeps the stored one.
// Between two unproven records the greater depth stays, again with ties to the stored one. Labels
// 0 and 0xFF both count as unproven. The last case needs the magnitude in more than 16 bits: 32768
// does not fit in int16_t, and a wrapped -32768 would lose to 32767.
TEST(MergeRule, WhichRecordStays) {
  const auto v = [](uint8_t label, int16_t score, uint16_t depth) { return valued({{7, 7}}, label, score, depth); };
  struct Case {
    const char* name;
    DatabaseRecord stored, fresh;
    bool replaced;
  } cases[] = {
      {"larger win replaces", v('w', -31990, 3), v('w', -31995, 2), true},
      {"smaller proven score stays out", v('w', -31995, 3), v('l', 31990, 9), false},
      {"equal magnitude stays out", v('w', -31990, 3), v('w', 31990, 9), false},
      {"unproven never replaces proven", v('w', -31990, 3), v(0xFF, 0, 60), false},
      {"deeper unproven replaces", v(0xFF, 10, 5), v(0xFF, -20, 6), true},
      {"equal depth keeps the stored", v(0xFF, 10, 5), v(0xFF, -20, 5), false},
      {"shallower keeps the stored", v(0xFF, 10, 5), v(0xFF, -20, 4), false},
      {"proven replaces unproven", v(0xFF, 10, 20), v('l', 31000, 1), true},
      {"never set counts as unproven", v(0, 0, 0), v(0xFF, 0, 1), true},
      {"label-only record is proven with score 0", record({4, 15, 15, 7, 7}, {'w'}), v('w', 5, 1), true},
      {"no value: depth 0", record({4, 15, 15, 7, 7}, {}), v(0xFF, 0, 0), false},
      {"no value: deeper replaces", record({4, 15, 15, 7, 7}, {}), v(0xFF, 0, 1), true},
      {"-32768 compares as 32768", v('l', -32768, 1), v('w', 32767, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(replacesStored(c.stored, c.fresh), c.replaced);
  }
}

// ---------------------------------------------------------------------------
// The database in memory and on disk

class DatabaseTest : public testing::Test {
 protected:
  // Process id and test name together keep tests running in parallel out of each other's folders.
  // Removing the folder first clears what an earlier run with the same id may have left behind.
  DatabaseTest() {
    dir = fs::temp_directory_path() /
          ("tavlik-db-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "book.db").string();
  }
  ~DatabaseTest() override {
    std::error_code ec;
    // Owner rights are restored first, since a folder without write permission could not be
    // emptied. The error_code forms keep a failed cleanup from throwing out of the destructor.
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }

  static void writeFile(const std::string& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static Bytes readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as empty here, so an absent file shows up as a mismatch
    // with the expected bytes and not as an error.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // File image: count, then the blocks.
  static Bytes fileOf(uint32_t count, const std::vector<DatabaseRecord>& records) {
    // The count is passed apart from the records so that tests can write one that disagrees with
    // the blocks. It takes four bytes, low byte first.
    Bytes out = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    for (const DatabaseRecord& r : records) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    return out;
  }
  // What a save writes: the same, then the trailer.
  static Bytes savedFileOf(const std::vector<DatabaseRecord>& records) {
    Bytes out = fileOf(uint32_t(records.size()), records);
    out.insert(out.end(), DATABASE_MAGIC.begin(), DATABASE_MAGIC.end());
    // The checksum is taken after the magic is appended, so it covers count, blocks and magic but
    // not itself. Appending in another order would give a different file.
    const uint32_t crc = databaseChecksum(out);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(crc >> (8 * i)));
    return out;
  }
  static bool sortedUnique(const std::vector<DatabaseRecord>& records) {
    // Requiring keyLess strictly between neighbours rejects equal keys as well as wrong order.
    // Lists of zero or one record pass.
    for (size_t i = 1; i < records.size(); ++i)
      if (!keyLess(records[i - 1], records[i])) return false;
    return true;
  }

  fs::path dir;
  // The constructor leaves this file absent; a test that needs one writes it first.
  std::string path;
};

// Keys take three bytes plus two per move, so these have 5, 7 and 9 bytes and sort as R1, R2, R3
// by length alone. They are a proven win, an unproven score at depth 9 and a proven loss.
const DatabaseRecord R1 = []() { return valued({{7, 7}}, 'w', -31990, 12); }();
const DatabaseRecord R2 = []() { return valued({{7, 7}, {8, 8}}, 0xFF, 40, 9); }();
const DatabaseRecord R3 = []() { return valued({{7, 7}, {8, 8}, {6, 8}}, 'l', 31995, 3); }();

TEST_F(DatabaseTest, InsertKeepsOrderAndMergesEqualKeys) {
  OpeningDatabase db(path);
  db.insertOrMerge(R3);
  db.insertOrMerge(R1);
  db.insertOrMerge(R2);
  EXPECT_EQ(db.recordCount(), 3u);
  EXPECT_TRUE(sortedUnique(db.copyRecords()));
  EXPECT_TRUE(db.dirty());

  db.insertOrMerge(valued({{7, 7}}, 0xFF, 0, 30));  // unproven: the stored win stays
  // Both sides are unproven and depth 10 beats the stored 9, so the record is replaced although
  // its score drops from 40 to -5.
  db.insertOrMerge(valued({{7, 7}, {8, 8}}, 0xFF, -5, 10));
  EXPECT_EQ(db.recordCount(), 3u);
  EXPECT_EQ(queryDatabase(db, R1).score, -31990);
  EXPECT_EQ(queryDatabase(db, R2).depth, 10);
  EXPECT_EQ(queryDatabase(db, R2).score, -5);
}

TEST_F(DatabaseTest, QueryMissReadsZeros) {
  OpeningDatabase db(path);
  db.insertOrMerge(R1);
  const DatabaseValue v = queryDatabase(db, R2);
  EXPECT_EQ(v.label, 0);
  EXPECT_EQ(v.score, 0);
  EXPECT_EQ(v.depth, 0);
  // The query ignores the value of its key record.
  EXPECT_EQ(queryDatabase(db, canonicalKey(points({{7, 7}}), 15, 15)).label, LABEL_WIN);
}

TEST_F(DatabaseTest, SaveAndLoadRoundTrip) {
  {
    OpeningDatabase db(path);
    db.insertOrMerge(R2);
    db.insertOrMerge(R1);
    db.insertOrMerge(R3);
    EXPECT_EQ(saveDatabase(db), "");
    EXPECT_FALSE(db.dirty());
  }
  // Insertion order was R2, R1, R3; the file must hold them in key order. As no file existed
  // before, there is nothing to keep as a backup, and the temporary file must be gone after the
  // save.
  EXPECT_EQ(readFile(path), savedFileOf({R1, R2, R3}));
  EXPECT_FALSE(fs::exists(path + ".bak"));
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  OpeningDatabase loaded(path);
  loadDatabase(loaded);
  EXPECT_FALSE(loaded.dirty());
  ASSERT_EQ(loaded.recordCount(), 3u);
  EXPECT_EQ(loaded.copyRecords()[2].bytes, R3.bytes);
  const DatabaseValue v = queryDatabase(loaded, R3);
  EXPECT_EQ(v.label, LABEL_LOSS);
  EXPECT_EQ(v.score, 31995);
  EXPECT_EQ(v.depth, 3);
}

TEST_F(DatabaseTest, UnchangedDatabaseWritesNothing) {
  writeFile(path, fileOf(1, {R1}));
  OpeningDatabase db(path);
  loadDatabase(db);
  // Deleting the file makes a needless write visible: had the save touched the disk, the path
  // would exist again.
  fs::remove(path);
  EXPECT_EQ(saveDatabase(db), "");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + ".bak"));

  OpeningDatabase unnamed("");
  unnamed.insertOrMerge(R1);
  EXPECT_EQ(saveDatabase(unnamed), "");
  // This save reports no error, yet the changes remain marked as unsaved, so a save without an
  // error does not prove that dirty() is now false.
  EXPECT_TRUE(unnamed.dirty());
}

TEST_F(DatabaseTest, SaveKeepsThePreviousFileAsBackup) {
  writeFile(path, fileOf(1, {R1}));
  writeFile(path + ".bak", {1, 2, 3});
  OpeningDatabase db(path);
  loadDatabase(db);
  db.insertOrMerge(R2);
  ASSERT_EQ(saveDatabase(db), "");
  // The backup is the earlier file byte for byte, still without a trailer, and it displaces the
  // older backup of 1, 2, 3.
  EXPECT_EQ(readFile(path + ".bak"), fileOf(1, {R1}));
  EXPECT_EQ(readFile(path), savedFileOf({R1, R2}));
}

TEST_F(DatabaseTest, FailedSaveLeavesFileAndBackupIntact) {
  writeFile(path, fileOf(1, {R1}));
  writeFile(path + ".bak", {1, 2, 3});
  // A folder under the temporary name blocks the write whatever rights the user has. It also
  // checks the order of steps: the new contents must be complete before the file or its backup is
  // touched.
  fs::create_directory(path + ".tmp");  // the new contents cannot be written
  OpeningDatabase db(path);
  loadDatabase(db);
  db.insertOrMerge(R2);
  const std::string error = saveDatabase(db);
  EXPECT_NE(error, "");
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // Staying dirty is what lets the second save below write; a cleared flag would turn it into a
  // no-op and lose R2.
  EXPECT_TRUE(db.dirty());
  EXPECT_EQ(readFile(path), fileOf(1, {R1}));
  EXPECT_EQ(readFile(path + ".bak"), (Bytes{1, 2, 3}));

  fs::remove(path + ".tmp");  // once the obstacle is gone the same database saves
  EXPECT_EQ(saveDatabase(db), "");
  EXPECT_EQ(readFile(path), savedFileOf({R1, R2}));
}

TEST_F(DatabaseTest, SaveUnderARegularFileFails) {
  writeFile((dir / "plain").string(), {0});
  OpeningDatabase db((dir / "plain" / "book.db").string());
  db.insertOrMerge(R1);
  EXPECT_NE(saveDatabase(db), "");
  EXPECT_TRUE(db.dirty());
}

TEST_F(DatabaseTest, SaveOverAFolderFails) {
  fs::create_directory(path);
  OpeningDatabase db(path);
  db.insertOrMerge(R1);
  EXPECT_NE(saveDatabase(db), "");
  EXPECT_TRUE(fs::is_directory(path));
  // Moving the old path aside as a backup would succeed on a folder too, so the save has to notice
  // the folder before it renames anything.
  EXPECT_FALSE(fs::exists(path + ".bak"));
}

TEST_F(DatabaseTest, LoadWithoutReadableFileChangesNothing) {
  OpeningDatabase db(path);
  db.insertOrMerge(R1);
  // A missing file with no backup is the normal start of a new database: records already in memory
  // stay, and so does their unsaved mark.
  loadDatabase(db);  // no such file
  EXPECT_EQ(db.recordCount(), 1u);
  EXPECT_TRUE(db.dirty());

  OpeningDatabase folder(dir.string());
  folder.insertOrMerge(R2);
  loadDatabase(folder);
  EXPECT_EQ(folder.recordCount(), 1u);
}

TEST(DatabaseChecksum, IsStandardCrc32) {
  const std::string text = "123456789";
  // This is the customary check value of CRC-32 for these nine digits. A variant with another
  // polynomial, bit order or inversion would fail here even if its own saves and loads agreed with
  // each other.
  EXPECT_EQ(databaseChecksum(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())), 0xCBF43926u);
}

TEST_F(DatabaseTest, CompleteFilesLoadWithOrWithoutTrailer) {
  // The record takes 2 + 1100 + 2 + 5 = 1109 bytes, over the limit. The next one has 2 + 1015 + 2
  // + 5 = 1024 and must still load.
  DatabaseRecord oversized = record(Bytes(1100, 9), {'w', 0, 0, 0, 0});
  DatabaseRecord limit = record(Bytes(1015, 9), {'w', 0, 0, 0, 0});  // exactly 1024 bytes
  ASSERT_EQ(limit.bytes.size(), MAX_RECORD_BYTES);
  DatabaseRecord firstOfEqual = R2;
  // Depth 77 against R2's 9 makes two records with the same key distinguishable, so the result
  // shows which block survived.
  firstOfEqual.setDepth(77);

  struct Case {
    const char* name;
    Bytes file;
    std::vector<DatabaseRecord> expected;
  } cases[] = {
      {"old format, count zero", fileOf(0, {}), {}},
      {"old format", fileOf(3, {R1, R2, R3}), {R1, R2, R3}},
      {"with trailer", savedFileOf({R1, R2, R3}), {R1, R2, R3}},
      {"with trailer, no records", savedFileOf({}), {}},
      {"oversized record skipped", fileOf(3, {R1, oversized, R3}), {R1, R3}},
      {"1024 bytes is still read", fileOf(2, {limit, R1}), {R1, limit}},
      {"out of order is sorted", fileOf(3, {R3, R1, R2}), {R1, R2, R3}},
      {"duplicates keep the first", fileOf(3, {firstOfEqual, R1, R2}), {R1, firstOfEqual}},
  };
  // The count in the file covers skipped and duplicate blocks too: the oversized case declares 3
  // and loads 2 without an error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.file);
    OpeningDatabase db(path);
    db.insertOrMerge(valued({{1, 1}}, 'w', 1, 1));  // replaced by the load
    EXPECT_EQ(loadDatabase(db), "");
    EXPECT_FALSE(db.dirty());
    const std::vector<DatabaseRecord> records = db.copyRecords();
    ASSERT_EQ(records.size(), c.expected.size());
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].bytes, c.expected[i].bytes) << "record " << i;
  }
}

TEST_F(DatabaseTest, DamagedFilesAreRefusedAndLeftAlone) {
  const Bytes old = fileOf(3, {R1, R2, R3});
  const Bytes saved = savedFileOf({R1, R2, R3});
  auto flipped = [&](size_t byte, int bit) {
    Bytes b = saved;
    b[byte] ^= uint8_t(1 << bit);
    return b;
  };
  struct Case {
    std::string name;
    Bytes file;
  };
  // R3 takes 18 bytes, so the first cut leaves 15 of them and the second leaves one byte of its
  // two-byte key length. A wrong count is caught because the blocks must end exactly where the
  // file or its trailer does.
  std::vector<Case> cases = {
      {"zero length", {}},
      {"count cut short", {3, 0}},
      {"count above the records", fileOf(5, {R1, R2})},
      {"count below the records", fileOf(1, {R1, R2})},
      {"old format cut in the last record", Bytes(old.begin(), old.end() - 3)},
      {"old format cut in a length field", Bytes(old.begin(), old.end() - R3.bytes.size() + 1)},
      {"garbage after the trailer", [&] { Bytes b = saved; b.push_back(0); return b; }()},
  };
  // Every cut of a saved file but the one that removes just the trailer (that
  // leaves a complete file of the older format), and every flipped bit.
  for (size_t n = 0; n < saved.size(); ++n)
    if (n != old.size()) cases.push_back({"saved file cut to " + std::to_string(n) + " bytes", Bytes(saved.begin(), saved.begin() + n)});
  // Flips in the trailer matter as much as those in the records: a broken magic must not let the
  // file pass as the older format. It does not, because the trailer bytes are then left over after
  // the counted blocks.
  for (size_t i = 0; i < saved.size(); ++i)
    for (int bit = 0; bit < 8; ++bit)
      cases.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(i) + " flipped", flipped(i, bit)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.file);
    OpeningDatabase db(path);
    db.insertOrMerge(R1);
    const std::string error = loadDatabase(db);
    EXPECT_TRUE(error.starts_with("database not loaded: " + path + " is damaged")) << error;
    EXPECT_EQ(db.recordCount(), 1u);  // nothing changed
    // Refusing a file must not repair, shorten or rename it, so its contents remain available for
    // recovery.
    EXPECT_EQ(readFile(path), c.file);
  }
}

TEST_F(DatabaseTest, MissingFileWithABackupLoadsTheBackup) {
  // A save killed between its renames: the backup and the finished new file
  // under its temporary name.
  writeFile(path + ".bak", savedFileOf({R1, R2}));
  // The temporary file holds three records and the backup two, so the count of 2 below proves
  // which one was read.
  writeFile(path + ".tmp", savedFileOf({R1, R2, R3}));
  OpeningDatabase db(path);
  EXPECT_EQ(loadDatabase(db), "");
  EXPECT_EQ(db.recordCount(), 2u);
  // The insert is needed for the save to write at all, since a freshly loaded database is not
  // dirty.
  db.insertOrMerge(R3);
  ASSERT_EQ(saveDatabase(db), "");
  EXPECT_EQ(readFile(path), savedFileOf({R1, R2, R3}));
  EXPECT_EQ(readFile(path + ".bak"), savedFileOf({R1, R2}));  // nothing replaced it
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(DatabaseTest, OutOfOrderFileIsFoundAndSavedSorted) {
  writeFile(path, fileOf(3, {R3, R1, R2}));
  OpeningDatabase db(path);
  loadDatabase(db);
  EXPECT_EQ(queryDatabase(db, R1).label, LABEL_WIN);
  EXPECT_EQ(queryDatabase(db, R3).label, LABEL_LOSS);
  // R2 ties with the stored depth of 9, so the merge keeps the record as it is. The save must
  // write all the same, which means that an insert marks the database dirty even if no record
  // changes.
  db.insertOrMerge(R2);
  ASSERT_EQ(saveDatabase(db), "");
  EXPECT_EQ(readFile(path), savedFileOf({R1, R2, R3}));
}

TEST_F(DatabaseTest, RandomBytesNeverBreakTheLoad) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 60; ++trial) {
    Bytes file(rng() % 600);
    for (uint8_t& b : file) b = uint8_t(rng());
    // With the two high bytes zero the count stays below 65536. Unaltered random counts are mostly
    // huge and tend to be refused early, so this half reaches further into the block parsing.
    if (trial % 2 && file.size() >= 4) file[2] = file[3] = 0;  // plausible small counts
    writeFile(path, file);
    OpeningDatabase db(path);
    // The result is ignored because either outcome is allowed. A refused load leaves the new
    // database empty, and the checks below then pass trivially.
    loadDatabase(db);
    const std::vector<DatabaseRecord> records = db.copyRecords();
    ASSERT_TRUE(sortedUnique(records)) << "trial " << trial;
    for (const DatabaseRecord& r : records) {
      ASSERT_LE(r.bytes.size(), MAX_RECORD_BYTES);
      queryDatabase(db, r);
    }
  }
}

TEST_F(DatabaseTest, QueriesAndUpdatesFromTwoThreads) {
  OpeningDatabase db(path);
  std::thread writer([&db]() {
    // The first move walks the board row by row and starts again at i = 225, and mirrored squares
    // share a key around the fixed (7,7). Rising depths make later hits replace records, so the
    // writer both inserts and overwrites while the other thread reads.
    for (int i = 0; i < 400; ++i) db.insertOrMerge(valued({{i % 15, i / 15 % 15}, {7, 7}}, 0xFF, 0, uint16_t(i)));
  });
  int seen = 0;
  for (int i = 0; i < 400; ++i) seen += queryDatabase(db, valued({{i % 15, i / 15 % 15}, {7, 7}}, 0, 0, 0)).label != 0;
  // The join must come before the final copy and before db goes out of scope, as the writer holds
  // a reference to it. How many queries hit depends on timing, so no particular number is
  // expected.
  writer.join();
  EXPECT_GE(seen, 0);
  EXPECT_TRUE(sortedUnique(db.copyRecords()));
}

}  // namespace
}  // namespace tavlik
