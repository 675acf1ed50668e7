// libFuzzer target: plays a string of key presses on any 256-byte board and checks the
// invariants that hold for every board and every key sequence.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "velmora/HeadlessRules.h"

namespace {

using namespace velmora;

[[noreturn]] void Fail(const char* what, int x = -1, int y = -1) {
  std::fprintf(stderr, "invariant broken: %s (cell %d, %d)\n", what, x, y);
  std::abort();
}

using CodeSet = std::bitset<256>;

CodeSet Codes(std::initializer_list<int> codes) {
  CodeSet set;
  for (const int code : codes) set.set(static_cast<std::size_t>(code));
  return set;
}

// Every code a cell can come to hold by play, from the code it held when the level was loaded,
// as long as it is never the cell the player stands on when a key is pressed.
CodeSet Reachable(TileCode start) {
  switch (start) {
    case Floor:
    case Block:
    case Player: return Codes({Floor, Block, Player});
    case Water:
    case GhostBlock: return Codes({start, Floor, Block, Player});
    case SealingBlock:
    case HiddenWall:
    case Socket:
    case PlayerOnCrumbling: return Codes({start, Wall});
    case CrumblingFloor: return Codes({CrumblingFloor, PlayerOnCrumbling, Wall});
    default:  // Wall, Exit, the arrows, InvisibleWall and the inert codes never change
      return Codes({start});
  }
}

// The cell the player stands on when a key is pressed is overwritten whatever it holds (a level
// need not hold a Player code); from there it lives like a Floor cell, or a Wall.
const CodeSet leftByThePlayer = Codes({Floor, Wall, Block, Player});

bool IsPlayer(TileCode code) { return code == Player || code == PlayerOnCrumbling; }

int CountPlayers(const Board& board) {
  int n = 0;
  for (const TileCode code : board.cells) n += IsPlayer(code) ? 1 : 0;
  return n;
}

class Checker : public HeadlessRules {
 public:
  explicit Checker(const Board& level) : saved_(level) {
    StartLevel(*this, level);
    for (std::size_t i = 0; i < cellCount; ++i) {
      allowed_[i] = Reachable(level.cells[i]);
      arrows_ += IsArrow(level.cells[i]) ? 1 : 0;
    }
    onDraw = [this](const Board&) { CheckPosition(); };
  }

  void Press(std::int16_t key) {
    const Board before = board;
    const Coord x = playerX, y = playerY;
    const long redrawsBefore = redraws, winsBefore = wins;
    const bool standsOnPlayer = IsPlayer(board(x, y));
    const int playersBefore = CountPlayers(board);
    allowed_[Board::Index(x, y)] |= leftByThePlayer;

    const std::int16_t noModifiers = 0;
    HandleKeyDown(key, noModifiers);

    CheckPosition();
    if (startBoard != saved_) Fail("the saved level changed");
    for (int cy = 0; cy < boardSize; ++cy) {
      for (int cx = 0; cx < boardSize; ++cx) {
        const std::size_t i = Board::Index(cx, cy);
        if (!allowed_[i].test(board.cells[i])) Fail("a cell holds a code no rule writes", cx, cy);
      }
    }
    const long drawn = redraws - redrawsBefore;
    const long won = wins - winsBefore;

    if (key == KeyR) {
      if (board != startBoard) Fail("restart did not restore the level");
      if (drawn != 1 || won != 0) Fail("restart must redraw exactly once");
      CheckLocated(x, y);
      return;
    }
    if (key != KeyLeft && key != KeyUp && key != KeyRight && key != KeyDown) {
      if (board != before || playerX != x || playerY != y || drawn != 0 || won != 0) {
        Fail("a key without a command did something");
      }
      return;
    }
    // Each arrow is crossed at most once by the ride and once by the push of one key press.
    if (drawn > 2L * arrows_ + 3) Fail("too many redraws for one key press");
    if (won > 1) Fail("more than one win message for one key press");
    if (won == 1 && (board != before || playerX != x || playerY != y)) {
      Fail("reaching the exit changed the board");
    }
    const int players = CountPlayers(board);
    if (players > playersBefore + 1 || (standsOnPlayer && players != playersBefore)) {
      Fail("the number of player cells changed", x, y);
    }
    if (playerX != x || playerY != y) {
      if (drawn == 0) Fail("the player moved without a redraw");
      if (!IsPlayer(board(playerX, playerY))) {
        Fail("no player at the new position", playerX, playerY);
      }
      // The cell left behind is cleared: crumbling floor gives way, a Player cell becomes Floor.
      const TileCode left = board(x, y);
      const TileCode was = before(x, y);
      if (was == PlayerOnCrumbling ? left != Wall : (was == Player && left != Floor)) {
        Fail("the cell the player left is wrong", x, y);
      }
      if (IsPlayer(left)) Fail("the player is left behind", x, y);
    } else if (standsOnPlayer) {
      // Without a step only a sealing block or a hidden wall that the player bumps changes.
      int changed = 0;
      for (std::size_t i = 0; i < cellCount; ++i) {
        if (board.cells[i] == before.cells[i]) continue;
        ++changed;
        if (board.cells[i] != Wall ||
            (before.cells[i] != SealingBlock && before.cells[i] != HiddenWall)) {
          Fail("a refused move changed a cell", static_cast<int>(i % 16), static_cast<int>(i / 16));
        }
      }
      if (changed > 1) Fail("a refused move changed more than one cell");
    }
  }

 private:
  void CheckPosition() const {
    if (!OnBoard(playerX, playerY)) Fail("the position left the board", playerX, playerY);
  }

  // After a restart: the Player cell in the leftmost column that has one, topmost within it, or
  // the old position when the level holds none.
  void CheckLocated(Coord oldX, Coord oldY) const {
    for (int cx = 0; cx < boardSize; ++cx) {
      for (int cy = 0; cy < boardSize; ++cy) {
        if (board(cx, cy) == Player) {
          if (playerX != cx || playerY != cy) Fail("restart located the wrong player", cx, cy);
          return;
        }
      }
    }
    if (playerX != oldX || playerY != oldY) Fail("restart moved a player that is not there");
  }

  const Board saved_;
  std::array<CodeSet, cellCount> allowed_{};
  long arrows_ = 0;
};

// One byte per key press: mostly arrow keys, now and then R, and now and then a key without a
// command (some of which land on the command codes too).
std::int16_t KeyOf(std::uint8_t byte) {
  switch (byte & 7U) {
    case 0: return KeyLeft;
    case 1: return KeyUp;
    case 2: return KeyRight;
    case 3: return KeyDown;
    case 4: return (byte >> 3) % 4 == 0 ? KeyR : KeyRight;
    case 5: return KeyLeft;
    case 6: return KeyDown;
    default: return static_cast<std::int16_t>(byte >> 3 | (byte & 0x80 ? 64 : 32));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < cellCount) return 0;
  Board level;
  std::memcpy(level.cells.data(), data, cellCount);
  Checker game(level);
  for (std::size_t i = cellCount; i < size; ++i) game.Press(KeyOf(data[i]));
  return 0;
}
