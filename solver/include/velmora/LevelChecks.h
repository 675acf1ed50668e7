// Checks of a level for what the game does differently from what its picture suggests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/Board.h"

namespace velmora {

enum class FindingSeverity {
  Warning,  // the level probably does not do what its designer meant
  Note,     // worth knowing, often meant: e.g. tiles that look like others
};

enum class FindingKind {
  NoPlayer,           // no Player code: the figure starts at (0, 0)
  SeveralPlayers,     // a Player that the game does not take: an obstacle
  PlayerOnCrumbling,  // a PlayerOnCrumbling that the game does not find
  NoExit,             // no Exit: the level cannot be won
  ExitUnreachable,    // the solver proves that no exit can ever be reached
  UnnamedCode,        // a code from 17 to 255: inert, shown as another tile
  LookAlike,          // tiles that look like other tiles: invisible and hidden walls, ghosts
};

struct FindingCell {
  int x = 0;
  int y = 0;
  friend bool operator==(const FindingCell&, const FindingCell&) = default;
};

struct LevelFinding {
  FindingSeverity severity = FindingSeverity::Warning;
  FindingKind kind = FindingKind::NoPlayer;
  std::optional<FindingCell> cell;  // where it is, when it is at one cell
  std::vector<FindingCell> cells;   // every cell it concerns (cell, if any, is the only one)
  // One line that starts in lower case, as compilers' messages do, unless it starts with a
  // tile's name ("Hidden wall: ..."); it never names `cell`, and names every cell of `cells`
  // where there are several.
  std::string message;
};

// Everything worth telling about `level` as the game starts it, in board order within a kind:
// player problems first, then the exit (none, or none that can ever be reached, by the solver's
// proof), unnamed codes and look-alike tiles.
std::vector<LevelFinding> CheckLevel(const Board& level);

// One finding as a line for a terminal, in the compilers' manner:
// "SOURCE:x,y: warning: MESSAGE" or, without a cell, "SOURCE: warning: MESSAGE".
std::string FormatFinding(std::string_view source, const LevelFinding& finding);

}  // namespace velmora
