// What the solver tests share: random small levels, move strings, and replaying a solution.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "velmora/HeadlessRules.h"

namespace velmora::test {

inline std::string Letters(const std::vector<KeyCode>& moves) {
  std::string text;
  for (const KeyCode key : moves) {
    text += key == KeyUp ? 'U' : key == KeyRight ? 'R' : key == KeyDown ? 'D' : 'L';
  }
  return text;
}

// Plays a solution as the game would and checks that its last press, and only that one, shows
// the win message.
inline void ExpectWinsOnLastPress(const Board& level, const std::vector<KeyCode>& moves) {
  HeadlessRules game;
  StartLevel(game, level);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    game.HandleKeyDown(static_cast<std::int16_t>(moves[i]), 0);
    EXPECT_EQ(game.wins, i + 1 == moves.size() ? 1 : 0)
        << "after press " << i + 1 << " of " << Letters(moves);
  }
}

// A random level in a small room at a corner of the board, so that pushes and rides also meet
// the board's edge. Mostly floor, every named code now and then, an inert code rarely, and
// usually one player (sometimes none or two).
inline Board RandomLevel(std::mt19937& random) {
  static constexpr TileCode weighted[] = {Floor,          Floor,
                                          Floor,          Floor,
                                          Floor,          Floor,
                                          Floor,          Wall,
                                          Wall,           Block,
                                          Block,          Block,
                                          Water,          Exit,
                                          SealingBlock,   GhostBlock,
                                          ArrowUp,        ArrowRight,
                                          ArrowDown,      ArrowLeft,
                                          InvisibleWall,  HiddenWall,
                                          CrumblingFloor, CrumblingFloor,
                                          Socket,         PlayerOnCrumbling,
                                          TileCode{200}};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(weighted) - 1);
  std::uniform_int_distribution<int> width(3, 6);
  std::uniform_int_distribution<int> corner(0, 3);
  const int w = width(random);
  const int h = width(random);
  const int left = corner(random) % 2 == 0 ? 0 : boardSize - w;
  const int top = corner(random) / 2 == 0 ? 0 : boardSize - h;
  Board level;
  level.cells.fill(Wall);
  for (int y = top; y < top + h; ++y) {
    for (int x = left; x < left + w; ++x) level(x, y) = weighted[pick(random)];
  }
  std::uniform_int_distribution<int> anyX(left, left + w - 1);
  std::uniform_int_distribution<int> anyY(top, top + h - 1);
  const int players = std::uniform_int_distribution<int>(0, 9)(random);
  if (players > 0) level(anyX(random), anyY(random)) = Player;
  if (players == 9) level(anyX(random), anyY(random)) = Player;
  return level;
}

// A random room where a band of water, one to `deepest` rows deep, lies between the player
// above it and the exit below, with blocks above it to fill it and walls and the other tiles
// about: the levels where blocks have to fill water before the exit can be reached. `arrows`
// cells anywhere else in the room, the band's too, then hold arrows pointing any way.
inline Board RandomWaterLevel(std::mt19937& random, int deepest = 2, int arrows = 0) {
  static constexpr TileCode weighted[] = {
      Floor, Floor, Floor, Floor, Floor,      Floor,          Floor,  Floor,
      Block, Block, Block, Wall,  GhostBlock, CrumblingFloor, Socket, HiddenWall};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(weighted) - 1);
  const int w = std::uniform_int_distribution<int>(4, 6)(random);
  const int h = std::uniform_int_distribution<int>(5, 7)(random);
  const int band = std::uniform_int_distribution<int>(1, deepest)(random);
  const int top = std::uniform_int_distribution<int>(2, h - band - 1)(random);
  Board level;
  level.cells.fill(Wall);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inBand = y >= top && y < top + band;
      level(x, y) = inBand && random() % 5 != 0 ? Water : weighted[pick(random)];
    }
  }
  std::uniform_int_distribution<int> anyX(0, w - 1);
  level(anyX(random), std::uniform_int_distribution<int>(0, top - 1)(random)) = Player;
  level(anyX(random), std::uniform_int_distribution<int>(top + band, h - 1)(random)) = Exit;
  std::uniform_int_distribution<int> anyY(0, h - 1);
  std::uniform_int_distribution<int> anyArrow(ArrowUp, ArrowLeft);
  for (int placed = 0; placed < arrows;) {
    TileCode& cell = level(anyX(random), anyY(random));
    if (cell == Player || cell == Exit) continue;
    cell = static_cast<TileCode>(anyArrow(random));
    ++placed;
  }
  return level;
}

}  // namespace velmora::test
