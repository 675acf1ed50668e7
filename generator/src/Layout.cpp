// Rooms, runs and features: every cell a layout draws is part of a shape, never a lone speck.
#include "Layout.h"

#include <algorithm>

namespace velmora::generator {

namespace {

// Builds rooms as lists of shapes, varies them and paints them onto a board. NewLayout and Changed
// take every random choice from the caller's Random and touch no cells, while Draw uses no
// randomness, so a layout gives the same board each time. Later shapes paint over earlier ones:
// floor, corners, wall runs, features, blocks, exit, player. Corners, lines and blocks may overlap
// or stick out of the room, because drawing clips them to its inside.
bool Inside(const Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

void DrawLine(Board& board, const Rect& inside, const Line& line, TileCode code) {
  for (int i = 0; i < line.length; ++i) {
    const int x = line.x + (line.down ? 0 : i);
    const int y = line.y + (line.down ? i : 0);
    if (Inside(inside, x, y)) board(x, y) = code;
  }
}

Cell AnyCell(const Rect& inside, Random& random) {
  // Braces evaluate left to right, so x is drawn before y with every compiler; plain function
  // arguments would leave the order open and break repeatable seeds. The room must be at least one
  // cell each way.
  return Cell{inside.x + random.Between(0, inside.width - 1),
              inside.y + random.Between(0, inside.height - 1)};
}

// A line of `shortest` to `longest` cells inside the room, across or down as asked.
Line AnyLine(const Rect& inside, Random& random, bool down, int shortest, int longest) {
  const int span = down ? inside.height : inside.width;
  // The span caps the length after the draw: asked for 2 to 4 in a span of 3, a drawn 4 becomes 3.
  const int length = std::min(span, random.Between(shortest, std::max(shortest, longest)));
  Line line;
  line.down = down;
  line.length = length;
  // Leaves room for the whole line: 4 cells across in a width of 10 start at offset 0 to 6, so the
  // last one lands on offset 9 at most.
  line.x = inside.x + random.Between(0, inside.width - (down ? 1 : length));
  line.y = inside.y + random.Between(0, inside.height - (down ? length : 1));
  return line;
}

// A run of wall: often a spur from the room's side, as rooms are drawn.
Line WallRun(const Rect& inside, Random& random) {
  const bool down = random.Chance(50);
  const int span = down ? inside.height : inside.width;
  // In a span of 8 the run takes 2 to 6 cells, so it leaves at least two open; spans under 4
  // always ask for 2.
  Line line = AnyLine(inside, random, down, 2, std::max(2, span - 2));
  if (random.Chance(50)) {
    if (down) {
      // Slides the run along its own direction until it touches one end: with y 4, height 8 and
      // length 3, the far end starts at 9 and covers rows 9 to 11.
      line.y = random.Chance(50) ? inside.y : inside.y + inside.height - line.length;
    } else {
      line.x = random.Chance(50) ? inside.x : inside.x + inside.width - line.length;
    }
  }
  return line;
}

Rect Corner(const Rect& inside, Random& random) {
  Rect corner;
  // At most a third of each side, but at least one cell: a 10 by 8 room gets corners up to 3 by 2.
  corner.width = random.Between(1, std::max(1, inside.width / 3));
  corner.height = random.Between(1, std::max(1, inside.height / 3));
  corner.x = random.Chance(50) ? inside.x : inside.x + inside.width - corner.width;
  corner.y = random.Chance(50) ? inside.y : inside.y + inside.height - corner.height;
  return corner;
}

// The feature that shows a kind's idea: water as a moat across the room or a pool, crumbling
// floor as a bridge, arrows as a track in their own direction, doors and hidden walls as short
// lines, a socket as one cell.
Feature KindFeature(TileCode code, const Rect& inside, Random& random) {
  Feature feature;
  feature.code = code;
  // The kinds that are never doors skip the chance altogether, so they use up no random number
  // here.
  const bool door = code == GhostBlock || code == CrumblingFloor ? random.Chance(70)
                    : IsArrow(code)                              ? random.Chance(40)
                                                                 : false;
  if (door) {
    // Arrows lead through a wall across their own direction.
    const bool down = IsArrow(code) ? code == ArrowLeft || code == ArrowRight : random.Chance(50);
    const int span = down ? inside.height : inside.width;
    // Shortest and longest both equal the span, so the wall reaches from side to side. Its
    // position across is then set anew, at offset 1 to 8 in a width of 10, to keep floor on both
    // sides.
    feature.line = AnyLine(inside, random, down, span, span);
    (down ? feature.line.x : feature.line.y) =
        (down ? inside.x : inside.y) +
        random.Between(1, std::max(1, (down ? inside.width : inside.height) - 2));
    feature.door = IsArrow(code) ? 1 : random.Between(1, 2);
    // Keeps the whole gap within the wall: a gap of 2 in a span of 8 starts at 0 to 6.
    feature.doorAt = random.Between(0, span - feature.door);
    return feature;
  }
  switch (code) {
    case Water: {
      // The moat takes the shorter way across: in a 10 by 8 room it runs down, 8 cells long.
      const bool down = inside.width >= inside.height;
      if (random.Chance(60)) {
        feature.line = AnyLine(inside, random, down, down ? inside.height : inside.width,
                               down ? inside.height : inside.width);
      } else {
        feature.line = AnyLine(inside, random, random.Chance(50), 2, 3);
      }
      break;
    }
    case ArrowUp:
    case ArrowDown: feature.line = AnyLine(inside, random, true, 2, 4); break;
    case ArrowLeft:
    case ArrowRight: feature.line = AnyLine(inside, random, false, 2, 4); break;
    case CrumblingFloor: feature.line = AnyLine(inside, random, random.Chance(50), 1, 3); break;
    case InvisibleWall: feature.line = AnyLine(inside, random, random.Chance(50), 2, 3); break;
    case Socket: feature.line = AnyLine(inside, random, false, 1, 1); break;
    // Also serves a ghost block that did not become a door.
    default: feature.line = AnyLine(inside, random, random.Chance(50), 1, 2); break;
  }
  return feature;
}

// One block for every 16 cells, so 5 in a 10 by 8 room; never below 1, which keeps the range in
// NewLayout valid.
int MostBlocks(const Rect& inside) { return std::max(1, inside.width * inside.height / 16); }

}  // namespace

Board Draw(const Layout& layout) {
  Board board;
  board.cells.fill(Wall);
  const Rect& inside = layout.inside;
  for (int y = inside.y; y < inside.y + inside.height; ++y) {
    for (int x = inside.x; x < inside.x + inside.width; ++x) board(x, y) = Floor;
  }
  for (const Rect& corner : layout.corners) {
    for (int y = corner.y; y < corner.y + corner.height; ++y) {
      for (int x = corner.x; x < corner.x + corner.width; ++x) {
        if (Inside(inside, x, y)) board(x, y) = Wall;
      }
    }
  }
  for (const Line& run : layout.walls) DrawLine(board, inside, run, Wall);
  for (const Feature& feature : layout.features) {
    if (feature.door == 0) {
      DrawLine(board, inside, feature.line, feature.code);
      continue;
    }
    // The wall goes first and the gap over it; the other way round the wall would close the door.
    // A wall down from y 4 with doorAt 3 and door 2 opens at rows 7 and 8.
    DrawLine(board, inside, feature.line, Wall);
    Line gap = feature.line;
    (gap.down ? gap.y : gap.x) += feature.doorAt;
    gap.length = feature.door;
    DrawLine(board, inside, gap, feature.code);
  }
  for (const Cell& block : layout.blocks) {
    if (Inside(inside, block.x, block.y)) board(block.x, block.y) = Block;
  }
  // Not clipped, so both cells must lie on the board. Coming after all shapes, they cannot be
  // buried under a wall or block.
  board(layout.exit.x, layout.exit.y) = Exit;
  board(layout.player.x, layout.player.y) = Player;
  return board;
}

Layout NewLayout(const Room& room, Random& random) {
  Layout layout;
  // Centres the room: 10 by 8 on a board of 16 starts at (3, 4). An odd width of 9 also starts at
  // 3, with the spare column on the right.
  layout.inside =
      Rect{(boardSize - room.width) / 2, (boardSize - room.height) / 2, room.width, room.height};
  const Rect& inside = layout.inside;
  const int corners = random.Between(0, 2);
  for (int i = 0; i < corners; ++i) layout.corners.push_back(Corner(inside, random));
  const int runs = random.Between(0, std::max(1, room.width * room.height / 20));
  for (int i = 0; i < runs; ++i) layout.walls.push_back(WallRun(inside, random));
  // Ascending code order fixes both the random draws and the painting order, so a higher code
  // covers a lower one where they cross.
  for (std::size_t code = 0; code < room.kinds.size(); ++code) {
    if (!room.kinds.test(code) || code == Block || code == Exit) continue;
    layout.features.push_back(KindFeature(static_cast<TileCode>(code), inside, random));
  }
  if (room.kinds.test(Block)) {
    const int blocks = random.Between(1, MostBlocks(inside));
    for (int i = 0; i < blocks; ++i) layout.blocks.push_back(AnyCell(inside, random));
  }
  layout.player = AnyCell(inside, random);
  // Needs a room of at least two cells, or no draw could ever differ from the player's.
  do {
    layout.exit = AnyCell(inside, random);
  } while (layout.exit == layout.player);
  return layout;
}

Layout Changed(const Layout& layout, Random& random) {
  Layout changed = layout;
  const Rect& inside = changed.inside;
  // A second change works on the result of the first. A change that finds its list empty may do
  // nothing, so the result can equal the input.
  const int changes = random.Chance(30) ? 2 : 1;
  for (int change = 0; change < changes; ++change) {
    switch (random.Between(0, 7)) {
      case 0: changed.player = AnyCell(inside, random); break;
      case 1: changed.exit = AnyCell(inside, random); break;
      case 2:
        if (!changed.features.empty()) {
          Feature& feature = changed.features[random.Below(changed.features.size())];
          // The code is kept, so the kinds in the layout stay the same; a door may become a plain
          // line or the reverse.
          feature = KindFeature(feature.code, inside, random);
        }
        break;
      case 3:
        if (!changed.features.empty()) {
          // Moves the feature one cell; a door's gap goes with it, since doorAt counts from the
          // line's start.
          Line& line = changed.features[random.Below(changed.features.size())].line;
          (random.Chance(50) ? line.x : line.y) += random.Chance(50) ? 1 : -1;
        }
        break;
      case 4:
        if (!changed.blocks.empty()) {
          const int count = static_cast<int>(changed.blocks.size());
          const int choice = random.Between(0, 3);
          // Adding at the limit or removing the last block falls through to moving one, so a count
          // within 1 to MostBlocks stays there.
          if (choice == 0 && count < MostBlocks(inside)) {
            changed.blocks.push_back(AnyCell(inside, random));
          } else if (choice == 1 && count > 1) {
            changed.blocks.erase(changed.blocks.begin() +
                                 static_cast<std::ptrdiff_t>(random.Below(changed.blocks.size())));
          } else {
            changed.blocks[random.Below(changed.blocks.size())] = AnyCell(inside, random);
          }
        }
        break;
      case 5:
        // With runs present, 40% of these changes add one, 30% remove one and 30% replace one.
        if (changed.walls.empty() || random.Chance(40)) {
          changed.walls.push_back(WallRun(inside, random));
        } else if (random.Chance(50)) {
          changed.walls.erase(changed.walls.begin() +
                              static_cast<std::ptrdiff_t>(random.Below(changed.walls.size())));
        } else {
          changed.walls[random.Below(changed.walls.size())] = WallRun(inside, random);
        }
        break;
      case 6:
        if (changed.corners.empty() || random.Chance(50)) {
          // Three corners are the limit here; at three, choosing to add leaves the layout as it
          // was.
          if (changed.corners.size() < 3) changed.corners.push_back(Corner(inside, random));
        } else {
          changed.corners.erase(changed.corners.begin() +
                                static_cast<std::ptrdiff_t>(random.Below(changed.corners.size())));
        }
        break;
      default:
        if (!changed.walls.empty()) {
          Line& run = changed.walls[random.Below(changed.walls.size())];
          (random.Chance(50) ? run.x : run.y) += random.Chance(50) ? 1 : -1;
        }
        break;
    }
  }
  return changed;
}

}  // namespace velmora::generator
