// The fixed legend in docs/level-format.md is the tile table, row for row.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "velmora/TileTable.h"

namespace velmora {
namespace {

struct DocRow {
  std::string character;
  int code;
  std::string name;
  std::string displayName;
  std::string description;
};

// The rows "| `c` | N | Name | Shown as | description |" of the document's legend table.
std::vector<DocRow> LegendRowsOfTheDoc() {
  std::ifstream in(VELMORA_LEVEL_FORMAT_DOC);
  EXPECT_TRUE(in) << "cannot read " << VELMORA_LEVEL_FORMAT_DOC;
  const std::regex row(R"(^\| `(.)` \| (\d+) \| (\w+) \| ([^|]+) \| (.*) \|$)");
  std::vector<DocRow> rows;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, row)) rows.push_back({m[1], std::stoi(m[2]), m[3], m[4], m[5]});
  }
  return rows;
}

TEST(LegendDoc, ListsEveryNamedCodeAsTheTileTableHasIt) {
  const std::vector<DocRow> rows = LegendRowsOfTheDoc();
  ASSERT_EQ(rows.size(), tileTable.size()) << "one table row per named code";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TileInfo& tile = tileTable[i];
    SCOPED_TRACE(std::string(tile.name));
    EXPECT_EQ(rows[i].code, tile.code);
    EXPECT_EQ(rows[i].character, std::string(1, tile.character));
    EXPECT_EQ(rows[i].name, tile.name);
    EXPECT_EQ(rows[i].displayName, tile.displayName);
    EXPECT_EQ(rows[i].description, tile.description);
  }
}

}  // namespace
}  // namespace velmora
