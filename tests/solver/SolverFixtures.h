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

}  // namespace velmora::test
