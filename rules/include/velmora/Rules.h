// The game rules: the boards, the player's position, and the procedures that play on them.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "velmora/Board.h"
#include "velmora/TileCode.h"

namespace velmora {

// Virtual key codes that the key handler understands (the Windows numbering, which the window
// translates its own key events into).
enum KeyCode : std::int16_t {
  KeyLeft = 37,
  KeyUp = 38,
  KeyRight = 39,
  KeyDown = 40,
  KeyR = 82,
};

// The rules own the game's data and call up into whatever shows the game through exactly two
// services, DrawBoard and ShowWinMessage. The game window derives from this class and implements
// them; tests and tools use a headless implementation (HeadlessRules).
class Rules {
 public:
  Rules() = default;
  Rules(const Rules&) = default;
  Rules& operator=(const Rules&) = default;
  virtual ~Rules() = default;

  // Sets playerX/playerY to the Player cell in the leftmost column that has one (topmost within
  // that column). Leaves them unchanged if the board holds no Player code.
  void LocatePlayer();

  // Reads the named level file into board and startBoard and redraws. Throws LevelFileError,
  // leaving board, startBoard and the position untouched, if the file cannot be used.
  void LoadLevel(const std::string& fileName);

  // Puts the level back as it was loaded, locates the player and redraws.
  void RestartLevel();

  // One attempted step of the player from the origin (oldX, oldY) into the target (newX, newY),
  // writing leaveCode into the origin when the player leaves it.
  void MovePlayer(const Coord& newX, const Coord& newY, const Coord& oldX, const Coord& oldY,
                  const std::int16_t& leaveCode);

  // Pushes the block at (blockX, blockY) into (targetX, targetY), writing leaveCode into the
  // block's cell when it leaves. Returns whether the block moved.
  bool PushBlock(const Coord& targetX, const Coord& targetY, const Coord& blockX,
                 const Coord& blockY, const TileCode& leaveCode);

  // One key-down: the arrow keys move the player, R restarts; every other key does nothing.
  // The modifier state is ignored.
  void HandleKeyDown(const std::int16_t& keyCode, const std::int16_t& shift);

  Board board{};
  Board startBoard{};
  Coord playerX = 0;
  Coord playerY = 0;

 protected:
  // Shows every cell of board as it stands now. Must not change the game data.
  virtual void DrawBoard() = 0;
  // Shows "You have won this level!" and returns when the user has closed it.
  virtual void ShowWinMessage() = 0;

 private:
  // Arrow cells crossed so far by the current ride of the player and by the current push.
  // Re-entering one of them is refused, which stops every cycle of arrows.
  using CellSet = std::bitset<cellCount>;
  CellSet rideCrossed_;
  CellSet pushCrossed_;
  int rideDepth_ = 0;
  int pushDepth_ = 0;

  void Step(const Coord& newX, const Coord& newY, const Coord& oldX, const Coord& oldY,
            const std::int16_t& leaveCode, TileCode arrival);
  void Ride(const Coord& newX, const Coord& newY, TileCode arrow);
  bool ArrowPush(const Coord& targetX, const Coord& targetY, const Coord& blockX,
                 const Coord& blockY, const TileCode& leaveCode, TileCode arrow);
};

}  // namespace velmora
