// Play-testing a level on the game's own rules, with a move counter and undo of key presses.
#pragma once

#include <vector>

#include "velmora/Board.h"
#include "velmora/HeadlessRules.h"

namespace velmora::editor {

class PlaySession {
 public:
  // Starts the level as the game does at start-up.
  explicit PlaySession(const Board& level);

  // One key press through the rules' key handler: the arrow keys move, KeyR restarts; any other
  // key is ignored. Returns whether the press was taken (and so can be undone).
  bool Press(KeyCode key);
  // Takes back the last press taken, restarts included. Returns false when there is none.
  bool Undo();

  const Board& board() const { return rules_.board; }
  Coord playerX() const { return rules_.playerX; }
  Coord playerY() const { return rules_.playerY; }
  // Arrow key presses since the start or the last restart.
  int moves() const { return moves_; }
  // Whether the win message has been shown since the start or the last restart.
  bool won() const { return won_; }
  bool canUndo() const { return !history_.empty(); }

 private:
  struct Snapshot {
    Board board;
    Coord playerX;
    Coord playerY;
    int moves;
    bool won;
  };

  HeadlessRules rules_;
  std::vector<Snapshot> history_;
  int moves_ = 0;
  bool won_ = false;
};

}  // namespace velmora::editor
