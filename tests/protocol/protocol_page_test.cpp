// docs/protocol.md keeps up with the engine: every command word of the
// command table has a row in the page's command table, and every INFO key a
// row in its INFO table. A row names its word in backquotes in its first cell.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "protocol/command_table.h"

namespace tavlik {
namespace {

// First cells of the table rows under each "## " heading of the page.
std::map<std::string, std::vector<std::string>> firstCellsBySection(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file.is_open()) << "cannot read " << path;
  std::map<std::string, std::vector<std::string>> sections;
  std::string section, line;
  while (std::getline(file, line)) {
    if (line.starts_with("## ")) section = line.substr(3);
    if (!line.starts_with("|")) continue;
    const size_t end = line.find('|', 1);
    sections[section].push_back(line.substr(1, end == std::string::npos ? std::string::npos : end - 1));
  }
  return sections;
}

// The word in backquotes, alone or followed by its arguments: `YXNBEST`,
// `YXNBEST n`.
bool hasRowFor(const std::vector<std::string>& cells, std::string_view word) {
  const std::string alone = "`" + std::string(word) + "`";
  const std::string withArguments = "`" + std::string(word) + " ";
  for (const std::string& cell : cells)
    if (cell.find(alone) != std::string::npos || cell.find(withArguments) != std::string::npos) return true;
  return false;
}

const std::string PAGE = std::string(TAVLIK_SOURCE_DIR) + "/docs/protocol.md";

TEST(ProtocolPage, EveryCommandWordHasARow) {
  const auto sections = firstCellsBySection(PAGE);
  ASSERT_TRUE(sections.contains("Commands")) << "no \"## Commands\" section in " << PAGE;
  const std::vector<std::string>& rows = sections.at("Commands");
  for (const Command& command : commandTable())
    EXPECT_TRUE(hasRowFor(rows, command.word)) << "command " << command.word << " is missing from " << PAGE;
}

TEST(ProtocolPage, EveryInfoKeyHasARow) {
  const auto sections = firstCellsBySection(PAGE);
  ASSERT_TRUE(sections.contains("INFO keys")) << "no \"## INFO keys\" section in " << PAGE;
  const std::vector<std::string>& rows = sections.at("INFO keys");
  for (int i = 0; i < INFO_KEY_COUNT; ++i) {
    const std::string_view key = infoKeyName(InfoKey(i));
    EXPECT_TRUE(hasRowFor(rows, key)) << "INFO key " << key << " is missing from " << PAGE;
  }
}

}  // namespace
}  // namespace tavlik
