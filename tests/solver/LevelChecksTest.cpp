// Tests of CheckLevel: each finding on a small board, where it points and what it says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AsciiBoard.h"
#include "velmora/Board.h"
#include "velmora/LevelChecks.h"
#include "velmora/TileTable.h"

namespace velmora {
namespace {

using test::AsciiBoard;

// One finding that a case demands. The table fills it by position, so the order of the fields has
// to stay as it is.
struct Expected {
  FindingKind kind;
  FindingSeverity severity;
  // Compared whole, order included. Empty for a finding about the level as a whole, such as a
  // missing exit.
  std::vector<FindingCell> cells;
  const char* words;  // a part of the message
};

// A board with the complete list of findings it must give: an empty list demands that CheckLevel
// finds nothing, and an extra finding fails the case just as a missing one does.
struct CheckCase {
  const char* what;
  Board level;
  std::vector<Expected> findings;
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// CheckCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.what; }

class LevelChecks : public testing::TestWithParam<CheckCase> {};

// Runs CheckLevel once per case and compares finding by finding. The got message is streamed into
// most checks, so that a failure shows which finding was off.
TEST_P(LevelChecks, FindsWhatTheGameDoesDifferently) {
  const CheckCase& c = GetParam();
  const std::vector<LevelFinding> findings = CheckLevel(c.level);
  // Has to stop the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(findings.size(), c.findings.size());
  // Pairs the findings by position, so the order in which CheckLevel reports them is part of what
  // is tested.
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const LevelFinding& got = findings[i];
    const Expected& want = c.findings[i];
    EXPECT_EQ(got.kind, want.kind) << got.message;
    EXPECT_EQ(got.severity, want.severity) << got.message;
    EXPECT_EQ(got.cells, want.cells) << got.message;
    // Located where it is at one cell, which the message then does not name again; where it is
    // at several, the message names them all.
    EXPECT_EQ(got.cell.has_value(), want.cells.size() == 1) << got.message;
    if (got.cell) {
      EXPECT_EQ(*got.cell, want.cells.front());
      EXPECT_EQ(got.message.find(CellText(got.cell->x, got.cell->y)), std::string::npos)
          << got.message;
    } else {
      // Covers both no cells and several: a finding without a place has nothing to look for here,
      // while one at (2, 0) and (3, 1) must have both in its text.
      for (const FindingCell& cell : got.cells) {
        EXPECT_NE(got.message.find(CellText(cell.x, cell.y)), std::string::npos) << got.message;
      }
    }
    // Only a part of the message is required, so wording outside that part can change without
    // touching the table.
    EXPECT_NE(got.message.find(want.words), std::string::npos) << got.message;
    // Tile names are words ("Sealing block"), never the code's ("SealingBlock").
    for (const TileInfo& tile : tileTable) {
      // A tile whose two names are equal is left out, since a message may rightly contain that
      // word.
      if (tile.name == tile.displayName) continue;
      EXPECT_EQ(got.message.find(tile.name), std::string::npos) << got.message;
    }
  }
}

// Short names keep the table below readable. In it only the look-alike findings are notes; the
// others are warnings.
constexpr auto W = FindingSeverity::Warning;
constexpr auto N = FindingSeverity::Note;

// Cells are (column, row), and the optional second argument of AsciiBoard gives codes to extra
// characters. Some cases pin an order: in "..@" over "@.E" the figure starts at (0, 1), because
// column 0 is searched before column 2, although (2, 0) comes first when reading by rows. Code 19
// at (0, 1) is reported before code 200 at (2, 0), so those findings go by code and not by place.
// A lone '&' at (0, 0) gives no finding, as the figure starts there anyway when the board has no
// Player.
INSTANTIATE_TEST_SUITE_P(
    Findings, LevelChecks,
    testing::Values(
        CheckCase{"clean", AsciiBoard({"@..E"}), {}},
        CheckCase{
            "no player",
            AsciiBoard({"#..E"}),
            {{FindingKind::NoPlayer, W, {}, "starts the figure at (0, 0), which holds Wall"}}},
        CheckCase{"two players: the leftmost column's is taken",
                  AsciiBoard({"..@", "@.E"}),
                  {{FindingKind::SeveralPlayers, W, {{2, 0}}, "the figure starts at (0, 1)"}}},
        CheckCase{"two players in one column: the topmost is taken",
                  AsciiBoard({"...E", ".@", ".@"}),
                  {{FindingKind::SeveralPlayers, W, {{1, 2}}, "obstacle like a wall"}}},
        CheckCase{"player on crumbling floor at (0, 0) without a Player is found",
                  AsciiBoard({"&..E"}),
                  {}},
        CheckCase{
            "player on crumbling floor elsewhere is not found",
            AsciiBoard({"...E", "..&"}),
            {{FindingKind::NoPlayer, W, {}, "which holds Floor"},
             {FindingKind::PlayerOnCrumbling, W, {{2, 1}}, "figure, which starts at (0, 0)"}}},
        CheckCase{"player on crumbling floor at (0, 0) beside a Player",
                  AsciiBoard({"&..E", "...@"}),
                  {{FindingKind::PlayerOnCrumbling, W, {{0, 0}}, "starts at (3, 1)"}}},
        CheckCase{"exit walled in",
                  AsciiBoard({"@.#E", "##"}),
                  {{FindingKind::ExitUnreachable, W, {{3, 0}}, "the exit can never be reached"}}},
        CheckCase{"two exits walled in",
                  AsciiBoard({"@.#E", "###.", "...E"}),
                  {{FindingKind::ExitUnreachable,
                    W,
                    {{3, 0}, {3, 2}},
                    "none of the 2 exits ((3, 0), (3, 2)) can ever be reached"}}},
        CheckCase{"blocks that can never move again close the way",
                  AsciiBoard({"@.$$", "###E", "####"}),
                  {{FindingKind::ExitUnreachable,
                    W,
                    {{3, 1}},
                    "the block at (2, 0) can never move again and cuts the player off from "
                    "every way to the exit"}}},
        CheckCase{"no exit",
                  AsciiBoard({"@.."}),
                  {{FindingKind::NoExit, W, {}, "no exit: the level can never be won"}}},
        CheckCase{"unnamed codes, one finding per code",
                  AsciiBoard({"@.xE", "y..x"}, {{'x', TileCode{200}}, {'y', TileCode{19}}}),
                  {{FindingKind::UnnamedCode, W, {{0, 1}}, "code 19 is inert"},
                   {FindingKind::UnnamedCode,
                    W,
                    {{2, 0}, {3, 1}},
                    "code 200 is inert: it stops the player and blocks, and it is shown as "
                    "Arrow up; at (2, 0) (3, 1)"}}},
        CheckCase{"code 32 looks like floor",
                  AsciiBoard({"@x.E"}, {{'x', TileCode{32}}}),
                  {{FindingKind::UnnamedCode, W, {{1, 0}}, "shown as Floor"}}},
        CheckCase{"look-alike tiles are notes with their cells",
                  AsciiBoard({"@IHE", "G.I.", "S"}),
                  {{FindingKind::LookAlike,
                    N,
                    {{1, 0}, {2, 1}},
                    "Invisible wall (looks like floor, stops the player for ever) at (1, 0) (2, "
                    "1)"},
                   {FindingKind::LookAlike,
                    N,
                    {{2, 0}},
                    "Hidden wall: looks like floor until bumped, then turns into a wall"},
                   {FindingKind::LookAlike, N, {{0, 1}}, "looks like a sealing block"}}}),
    [](const testing::TestParamInfo<CheckCase>& test) {
      // googletest accepts only letters, digits and underscores in a test name, and each name must
      // be unique in the suite: "no player" becomes "no_player". Two cases whose texts differ only
      // in punctuation or spaces would collide.
      std::string name;
      for (const char c : std::string(test.param.what)) {
        // The cast is needed because isalnum is undefined for a negative char other than EOF.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

// Pins the whole line for three findings of one board, in the order player, exit, look-alike tile.
TEST(LevelChecksFormat, LinesNameTheSourceAndTheCellLikeACompiler) {
  const std::vector<LevelFinding> findings = CheckLevel(AsciiBoard({"..@", "@..", "I"}));
  ASSERT_EQ(findings.size(), 3u);
  // The cell follows the source as "2,0", without brackets, whereas cells inside a message are
  // written "(0, 1)".
  EXPECT_EQ(FormatFinding("x.lvl", findings[0]),
            "x.lvl:2,0: warning: a second player: an obstacle like a wall, since the figure "
            "starts at (0, 1)");
  // A finding without a cell leaves that part out, so the severity follows the source directly.
  EXPECT_EQ(FormatFinding("x.lvl", findings[1]),
            "x.lvl: warning: no exit: the level can never be won");
  EXPECT_EQ(FormatFinding("x.lvl", findings[2]),
            "x.lvl:0,2: note: Invisible wall: looks like floor, stops the player for ever");
}

}  // namespace
}  // namespace velmora
