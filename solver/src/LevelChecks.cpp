// Checks of a level for what the game does differently from what its picture suggests.
#include "velmora/LevelChecks.h"

#include <array>

#include "velmora/HeadlessRules.h"
#include "velmora/Solver.h"
#include "velmora/TileTable.h"

namespace velmora {

namespace {

// Scans a level's board and collects findings in four passes that CheckLevel runs in turn:
// players, exit, codes without a name, and look-alike tiles. A pass gathers cells with
// CellsHolding and hands them with a message to Make, which decides whether the finding has a
// location. The passes share only the output list and append to it, so their order sets nothing
// but the order of the findings. FormatFinding then turns one finding into a line of text.
std::string At(const FindingCell& cell) { return CellText(cell.x, cell.y); }

std::string CellList(const std::vector<FindingCell>& cells) {
  std::string list;
  for (const FindingCell& cell : cells) {
    if (!list.empty()) list += ' ';
    list += At(cell);
  }
  return list;
}

// Cells come in order of y, then x, and messages list them in that order. Each call scans the
// whole board.
std::vector<FindingCell> CellsHolding(const Board& level, TileCode code) {
  std::vector<FindingCell> cells;
  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) {
      if (level(x, y) == code) cells.push_back({x, y});
    }
  }
  return cells;
}

// A finding at one cell is located there and its message does not name the cell again; one
// that concerns several cells names them all in its message and has no one location.
LevelFinding Make(FindingSeverity severity, FindingKind kind, std::vector<FindingCell> cells,
                  std::string message) {
  LevelFinding finding{severity, kind, std::nullopt, std::move(cells), std::move(message)};
  // The list is read from the finding because the parameter has been moved from. With no cells, or
  // with two or more, `cell` stays empty.
  if (finding.cells.size() == 1) finding.cell = finding.cells.front();
  return finding;
}

// The start comes from the game's own rules, not from a guess on the board, so these checks agree
// with the figure that StartLevel picks.
void CheckPlayers(const Board& level, std::vector<LevelFinding>& findings) {
  HeadlessRules game;
  StartLevel(game, level);
  const FindingCell start{game.playerX, game.playerY};
  const std::vector<FindingCell> players = CellsHolding(level, Player);
  const TileCode atStart = level(start.x, start.y);

  // Without a Player tile, a PlayerOnCrumbling at the start is still a proper figure, so it draws
  // no warning.
  if (players.empty() && atStart != PlayerOnCrumbling) {
    findings.push_back(Make(FindingSeverity::Warning, FindingKind::NoPlayer, {},
                            "no player: the game starts the figure at (0, 0), which holds " +
                                TileDisplayName(atStart) + ", and moves it from there"));
  }
  for (const FindingCell& cell : players) {
    // Each extra player gets its own finding and so its own location: with players at (2, 1) and
    // (5, 3) and the start at (2, 1), only (5, 3) is reported.
    if (cell == start) continue;
    findings.push_back(Make(FindingSeverity::Warning, FindingKind::SeveralPlayers, {cell},
                            std::string("a second player: an obstacle like a wall, since the ") +
                                "figure starts at " + At(start)));
  }
  for (const FindingCell& cell : CellsHolding(level, PlayerOnCrumbling)) {
    if (cell == start) continue;
    findings.push_back(Make(FindingSeverity::Warning, FindingKind::PlayerOnCrumbling, {cell},
                            TileDisplayName(PlayerOnCrumbling) +
                                " where the game does not look for the figure, which starts at " +
                                At(start) +
                                ": an obstacle that looks like the player (the figure starts on "
                                "crumbling floor only in the top-left corner, with no player "
                                "anywhere)"));
  }
}

void CheckExit(const Board& level, std::vector<LevelFinding>& findings) {
  if (CellsHolding(level, Exit).empty()) {
    findings.push_back(Make(FindingSeverity::Warning, FindingKind::NoExit, {},
                            "no exit: the level can never be won"));
    // Without an exit, a proof that exits are unreachable would add nothing.
    return;
  }
  // The solver's proof from the board alone, without a search: it never claims a level that
  // can be won.
  const std::optional<UnsolvableProof> proof = ProveUnsolvable(level);
  // No proof leaves the question open and does not mean the level can be won. A proof that lists
  // no exits rests on something else and is not reported here.
  if (!proof || proof->exits.empty()) return;
  std::vector<FindingCell> exits;
  for (const auto& [x, y] : proof->exits) exits.push_back({x, y});
  // The proof's reason names a walled-off exit, which the finding's location does here.
  const bool located = exits.size() == 1 && proof->walledOff;
  // A single exit that is not walled off keeps the proof's reason, since the short text would lose
  // why it fails. Several exits also keep it, as Make gives them no location.
  findings.push_back(Make(FindingSeverity::Warning, FindingKind::ExitUnreachable, exits,
                          located ? "the exit can never be reached" : proof->reason));
}

void CheckUnnamedCodes(const Board& level, std::vector<LevelFinding>& findings) {
  // The counter is an int because one of a single byte would wrap from 255 to 0 and never end the
  // loop.
  for (int code = namedTileCodes; code < 256; ++code) {
    const auto tile = static_cast<TileCode>(code);
    const std::vector<FindingCell> cells = CellsHolding(level, tile);
    if (cells.empty()) continue;
    std::string message = "code " + std::to_string(code) +
                          " is inert: it stops the player and blocks, and it is shown as " +
                          TileDisplayName(ShownCode(tile));
    // A single cell is left out of the text, since Make turns it into the location.
    if (cells.size() > 1) message += "; at " + CellList(cells);
    findings.push_back(
        Make(FindingSeverity::Warning, FindingKind::UnnamedCode, cells, std::move(message)));
  }
}

void CheckLookAlikes(const Board& level, std::vector<LevelFinding>& findings) {
  for (const TileCode code : {InvisibleWall, HiddenWall, GhostBlock}) {
    const std::vector<FindingCell> cells = CellsHolding(level, code);
    if (cells.empty()) continue;
    // The result of FindTile is used without a test, so every code in the list above needs an
    // entry in the tile table.
    const std::string what(FindTile(code)->description);
    findings.push_back(Make(FindingSeverity::Note, FindingKind::LookAlike, cells,
                            cells.size() == 1
                                ? TileDisplayName(code) + ": " + what
                                : TileDisplayName(code) + " (" + what + ") at " + CellList(cells)));
  }
}

}  // namespace

// An empty result means that no check had something to report, not that the level can be won.
std::vector<LevelFinding> CheckLevel(const Board& level) {
  std::vector<LevelFinding> findings;
  CheckPlayers(level, findings);
  CheckExit(level, findings);
  CheckUnnamedCodes(level, findings);
  CheckLookAlikes(level, findings);
  return findings;
}

// With source "a" and a warning at x 3, y 7 the line starts "a:3,7: warning: "; without a cell it
// starts "a: warning: ". The numbers are board coordinates from 0, not a text line and column.
std::string FormatFinding(std::string_view source, const LevelFinding& finding) {
  std::string line(source);
  if (finding.cell) {
    line += ':' + std::to_string(finding.cell->x) + ',' + std::to_string(finding.cell->y);
  }
  line += finding.severity == FindingSeverity::Warning ? ": warning: " : ": note: ";
  line += finding.message;
  return line;
}

}  // namespace velmora
