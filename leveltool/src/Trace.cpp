// What each key press of a play did, told from the boards before and after it.
#include "Trace.h"

#include <cctype>

#include "velmora/ArrowRide.h"
#include "velmora/Direction.h"
#include "velmora/Moves.h"
#include "velmora/Rating.h"
#include "velmora/TileTable.h"

namespace velmora::tool {

namespace {

// Tells what a key press did by comparing the game before and after it, not by asking the rules.
// TracePlay saves the board, the position and the win count, plays one key, and hands both states
// to Describe. Describe gathers the changed cells first and then joins them to what happened to
// the player. One MoveString takes its letters from those reports; the other starts from a level
// and its keys and needs no trace.
std::string At(int x, int y) { return CellText(x, y); }

std::string Name(TileCode code) {
  if (FindTile(code) != nullptr) return TileDisplayName(code);
  return "code " + std::to_string(static_cast<int>(code)) + " (inert)";
}

// Empty parts are dropped, so callers can pass a list of changes without testing it, and no stray
// comma appears.
void Join(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += ", ";
  text += part;
}

KeyPressReport Describe(KeyCode key, const Board& before, const Board& after, int x0, int y0,
                        int x1, int y1, bool won) {
  KeyPressReport report;
  report.key = key;
  report.won = won;
  report.x = x1;
  report.y = y1;
  // The keys of a play are arrow keys: move strings and solutions hold no others.
  const DirectionInfo& step = Info(KeyDirection(key).value_or(Direction::Left));
  const int tx = x0 + step.dx;
  const int ty = y0 + step.dy;
  std::string& what = report.what;
  // Has to return before the board is read at the target: from x0 = 0, a press to the left gives
  // tx = -1, which is no cell.
  if (!OnBoard(tx, ty)) {
    what = "bumped into the edge of the board";
    return report;
  }
  const TileCode target = before(tx, ty);
  const bool moved = x1 != x0 || y1 != y0;

  report.pushed = MovedBlock(before, after);
  std::string changes;
  // One press can change several cells, and they are told row by row. Changes that match no line
  // below add no text, such as the floor left behind by a pushed block.
  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) {
      const TileCode was = before(x, y);
      const TileCode is = after(x, y);
      if (was == is) continue;
      if (is == Block) Join(changes, "pushed a block to " + At(x, y));
      if (was == Water && is == Floor) Join(changes, "sank a block in the water at " + At(x, y));
      if (was == Socket && is == Wall) Join(changes, "filled the socket at " + At(x, y));
      if (was == SealingBlock && is == Wall) Join(changes, "sealed the block at " + At(x, y));
      if (was == HiddenWall && is == Wall) Join(changes, "uncovered a hidden wall at " + At(x, y));
    }
  }

  if (moved) {
    if (IsArrow(target)) {
      // The ride is traced on the board as it was before the press, starting from the arrow next
      // to the player.
      const auto arrows = RideFrom(before, Board::Index(tx, ty)).arrows.size();
      Join(what, "rode " + std::to_string(arrows) + (arrows == 1 ? " arrow" : " arrows"));
    }
    Join(what, changes);
    // Looks at the cell where the player ended up, not at the target, because after a ride the two
    // differ.
    if (before(x1, y1) == GhostBlock) Join(what, "passed through a ghost block");
    if (before(x1, y1) == CrumblingFloor) Join(what, "stepped onto crumbling floor");
    if (before(x0, y0) == PlayerOnCrumbling && after(x0, y0) == Wall) {
      Join(what, "crumbled the floor at " + At(x0, y0) + " into a wall");
    }
    if (what.empty()) what = "walked";
  } else {
    // The player stayed in place, yet cells may have changed, so the changes are joined here too.
    // A block counts as refused only if none was moved.
    if (IsArrow(target)) {
      Join(what, "refused: the arrows from " + At(tx, ty) + " lead nowhere it can go");
    } else if (target == Block && !report.pushed) {
      Join(what, "refused: the block at " + At(tx, ty) + " cannot move");
    }
    Join(what, changes);
    // A win without a step is not called a bump; the text then comes from the line on winning
    // below.
    if (what.empty() && !won) what = "bumped into " + Name(target) + " at " + At(tx, ty);
  }
  if (won) {
    Join(what, "won: the win message is shown");
  }
  return report;
}

}  // namespace

std::vector<KeyPressReport> TracePlay(HeadlessRules& game, const std::vector<KeyCode>& keys) {
  std::vector<KeyPressReport> reports;
  reports.reserve(keys.size());
  for (const KeyCode key : keys) {
    const Board before = game.board;
    const int x0 = game.playerX, y0 = game.playerY;
    // The counter runs on over the whole play, so a win on this press shows as a rise and not as a
    // value above zero.
    const long wins = game.wins;
    // Keys are played one at a time, so that each report compares neighbouring states.
    PlayMoves(game, {key});
    reports.push_back(
        Describe(key, before, game.board, x0, y0, game.playerX, game.playerY, game.wins > wins));
  }
  return reports;
}

std::string MoveString(const std::vector<KeyPressReport>& presses) {
  std::string moves;
  for (const KeyPressReport& press : presses) {
    const char letter = MoveLetter(press.key);
    moves += press.pushed ? letter : static_cast<char>(std::tolower(letter));
  }
  return moves;
}

std::string MoveString(const Board& level, const std::vector<KeyCode>& keys) {
  return MarkedMoves(level, keys);
}

}  // namespace velmora::tool
