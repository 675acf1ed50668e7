// A candidate level as a designer would draw it: a room, walls in runs, the kinds' features as
// lines of cells, blocks, the player and the exit; drawn onto a board, made at random, changed
// one step at a time.
#pragma once

#include <vector>

#include "Random.h"
#include "velmora/Board.h"
#include "velmora/TileChanges.h"

namespace velmora::generator {

// A straight line of cells from (x, y) to the right or downwards.
struct Line {
  int x = 0;
  int y = 0;
  bool down = false;
  int length = 1;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
};

struct Cell {
  int x = 0;
  int y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A line of one tile kind: a moat of water, a track of arrows... or, as a door, a wall across
// the room with a gap of `door` cells of the kind at `doorAt` along it: a ghost block to walk
// through, a bridge of crumbling floor, an arrow that lets the player through one way.
struct Feature {
  TileCode code = Water;
  Line line;
  int door = 0;
  int doorAt = 0;
};

struct Room {
  int width = 10;  // inside, in cells
  int height = 8;
  CodeSet kinds;  // the kinds asked for
};

struct Layout {
  Rect inside;                    // the room's inside on the board; walls all round it
  std::vector<Rect> corners;      // corners of the room filled with wall
  std::vector<Line> walls;        // runs of wall inside the room
  std::vector<Feature> features;  // drawn in order, after the walls
  std::vector<Cell> blocks;
  Cell player;
  Cell exit;
};

// The board of a layout: wall everywhere but the room; the player and the exit drawn last.
Board Draw(const Layout& layout);

// A new layout for `room`, with a feature for every kind asked for.
Layout NewLayout(const Room& room, Random& random);

// `layout` with one or two changes: a moved player, exit or block, a feature made anew or
// shifted, a wall run or corner added, moved or taken away.
Layout Changed(const Layout& layout, Random& random);

}  // namespace velmora::generator
