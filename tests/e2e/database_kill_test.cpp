// The opening database survives the engine being killed (SIGKILL) at any
// moment of its saves: after every kill the file, or its backup when the kill
// fell between the save's two renames, loads without error and holds every
// record that was on disk before.
#include <gtest/gtest.h>

#include <optional>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "database/database.h"
#include "support/engine_process.h"

namespace tavlik {
namespace {

using test::EngineProcess;
namespace fs = std::filesystem;

// A BOARD command with a few random stones (too few for a five), then a save:
// switching the database off writes it, switching it on again records the
// next search.
std::string searchAndSave(std::mt19937& rng) {
  std::string text = "INFO USEDATABASE 1\nBOARD\n";
  std::set<std::pair<int, int>> used;
  const int stones = 2 + int(rng() % 5);
  for (int i = 0; i < stones; ++i) {
    std::pair<int, int> p;
    do p = {int(rng() % 15), int(rng() % 15)};
    while (!used.insert(p).second);
    text += std::to_string(p.first) + "," + std::to_string(p.second) + "," + std::to_string(1 + i % 2) + "\n";
  }
  return text + "DONE\nINFO USEDATABASE 0\n";
}

TEST(DatabaseKill, EveryKillLeavesALoadableDatabaseWithAllSavedRecords) {
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
  // The kills land within 30 ms of the first reply, timed for the real build;
  // the sanitizer and checked builds are too slow to have saved anything by then.
  GTEST_SKIP() << "timed for the optimised build";
#endif
  const fs::path dir = fs::temp_directory_path() / ("tavlik-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "book.db").string();

  std::mt19937 rng(17);
  std::set<std::vector<uint8_t>> onDisk;  // keys loaded after the previous kill
  int kills = 0, betweenRenames = 0, temporaryLeft = 0;
  while (kills < 200) {
    std::string script = "INFO MAX_DEPTH 2\nSTART 15\n";
    for (int i = 0; i < 6; ++i) script += searchAndSave(rng);
    {
      EngineProcess engine({"HASH_SIZE", "1024", "DATABASE", path});  // a small table starts fast
      ASSERT_TRUE(engine.writeRaw(script));
      // Waiting for the first output line puts the kill after the start-up
      // load, then a random pause spreads it over the searches and saves.
      ASSERT_TRUE(engine.readLine());
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
      engine.killNow();
      ++kills;
    }
    const bool fileThere = fs::exists(path);
    betweenRenames += !fileThere && fs::exists(path + ".bak");
    temporaryLeft += fs::exists(path + ".tmp");
    const std::string source = fileThere ? path : path + ".bak";
    if (!fs::exists(source)) {
      ASSERT_TRUE(onDisk.empty()) << "kill " << kills;
      continue;
    }
    OpeningDatabase db(source);
    ASSERT_EQ(loadDatabase(db), "") << "kill " << kills;
    std::set<std::vector<uint8_t>> keys;
    for (const DatabaseRecord& r : db.copyRecords())
      keys.insert(std::vector<uint8_t>(r.bytes.begin(), r.bytes.begin() + 2 + r.keyLength()));
    for (const std::vector<uint8_t>& key : onDisk) ASSERT_TRUE(keys.count(key)) << "a record was lost at kill " << kills;
    onDisk = std::move(keys);
  }
  std::cout << kills << " kills, " << betweenRenames << " between the renames, " << temporaryLeft
            << " with a temporary file left, " << onDisk.size() << " records after the last kill\n";
  // A last session that is not killed: its search's records are saved beside
  // what survived.
  {
    EngineProcess engine({"HASH_SIZE", "1024", "DATABASE", path});
    const std::string search = searchAndSave(rng);
    ASSERT_TRUE(engine.writeRaw("INFO MAX_DEPTH 2\nSTART 15\n" + search.substr(0, search.rfind("INFO"))));
    for (std::optional<std::string> line = engine.readLine(); line; line = engine.readLine())
      if (line->find(',') != std::string::npos && line->find_first_not_of("0123456789,") == std::string::npos) break;
    ASSERT_TRUE(engine.writeRaw("INFO USEDATABASE 0\nEND\n"));
    ASSERT_EQ(engine.waitExit(), 0);
  }
  OpeningDatabase db(path);
  ASSERT_EQ(loadDatabase(db), "");
  std::set<std::vector<uint8_t>> keys;
  for (const DatabaseRecord& r : db.copyRecords())
    keys.insert(std::vector<uint8_t>(r.bytes.begin(), r.bytes.begin() + 2 + r.keyLength()));
  for (const std::vector<uint8_t>& key : onDisk) EXPECT_TRUE(keys.count(key)) << "a record was lost";
  EXPECT_GT(keys.size(), onDisk.size());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavlik
