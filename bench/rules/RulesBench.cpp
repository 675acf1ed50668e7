// Speed of the rules on their own: a key press, a long push along arrows and the longest ride.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "velmora/Direction.h"
#include "velmora/HeadlessRules.h"

namespace {

using namespace velmora;

struct Cell {
  int x, y;
};

// The cells of the board in a clockwise spiral from the top-left corner inwards.
std::vector<Cell> Spiral() {
  std::vector<Cell> cells;
  int left = 0, top = 0, right = boardSize - 1, bottom = boardSize - 1;
  while (left <= right && top <= bottom) {
    for (int x = left; x <= right; ++x) cells.push_back({x, top});
    for (int y = top + 1; y <= bottom; ++y) cells.push_back({right, y});
    if (top < bottom) {
      for (int x = right - 1; x >= left; --x) cells.push_back({x, bottom});
    }
    if (left < right) {
      for (int y = bottom - 1; y > top; --y) cells.push_back({left, y});
    }
    ++left, ++top, --right, --bottom;
  }
  return cells;
}

// The cells in row order, left to right on even rows and right to left on odd ones.
std::vector<Cell> Serpentine() {
  std::vector<Cell> cells;
  for (int y = 0; y < boardSize; ++y) {
    for (int i = 0; i < boardSize; ++i) cells.push_back({y % 2 == 0 ? i : boardSize - 1 - i, y});
  }
  return cells;
}

// `to` is a neighbour of `from`.
TileCode ArrowTowards(Cell from, Cell to) {
  return Info(*StepDirection(to.x - from.x, to.y - from.y)).arrow;
}

// Lays arrows along path from index `first` up to the cell before the last, each pointing to the
// next cell; returns how many.
long LayArrows(Board& board, const std::vector<Cell>& path, std::size_t first) {
  long arrows = 0;
  for (std::size_t i = first; i + 1 < path.size(); ++i) {
    board(path[i].x, path[i].y) = ArrowTowards(path[i], path[i + 1]);
    ++arrows;
  }
  board(path.back().x, path.back().y) = Floor;
  return arrows;
}

// Presses one key on a fresh copy of the level in every iteration; the press must leave `code`
// in cell `end`, or the figures would measure something else.
void PressOnLevel(benchmark::State& state, const Board& level, std::int16_t key, long arrows,
                  Cell end, TileCode code) {
  HeadlessRules game;
  StartLevel(game, level);
  const Coord x = game.playerX, y = game.playerY;
  const std::int16_t noModifiers = 0;
  for (auto _ : state) {
    game.board = game.startBoard;
    game.playerX = x;
    game.playerY = y;
    game.HandleKeyDown(key, noModifiers);
    benchmark::DoNotOptimize(game.board);
  }
  if (game.board(end.x, end.y) != code) state.SkipWithError("the press did not go the whole way");
  state.counters["arrows"] = static_cast<double>(arrows);
  state.counters["redraws/press"] = benchmark::Counter(static_cast<double>(game.redraws) /
                                                       static_cast<double>(state.iterations()));
}

// A walled room with blocks, water and a few arrows; the player walks right and back.
void BM_KeyPressTypicalBoard(benchmark::State& state) {
  Board board;
  for (int i = 0; i < boardSize; ++i) {
    board(i, 0) = board(i, 15) = board(0, i) = board(15, i) = Wall;
  }
  for (int x = 3; x < 13; x += 3) board(x, 4) = Block, board(x, 5) = Water;
  board(6, 9) = ArrowRight, board(10, 11) = ArrowUp, board(12, 12) = Socket, board(4, 12) = Exit;
  board(7, 7) = Player;
  HeadlessRules game;
  StartLevel(game, board);
  const std::int16_t noModifiers = 0;
  std::int16_t key = KeyRight;
  for (auto _ : state) {
    game.HandleKeyDown(key, noModifiers);
    key = key == KeyRight ? KeyLeft : KeyRight;
    benchmark::DoNotOptimize(game.board);
  }
}
BENCHMARK(BM_KeyPressTypicalBoard);

// The player at (0, 0) pushes the block at (1, 0) onto arrows that snake through every row.
void BM_PushAlongArrowChain(benchmark::State& state) {
  Board board;
  board(0, 0) = Player;
  board(1, 0) = Block;
  const std::vector<Cell> path = Serpentine();
  const long arrows = LayArrows(board, path, 2);
  PressOnLevel(state, board, KeyRight, arrows, path.back(), Block);
}
BENCHMARK(BM_PushAlongArrowChain);

// The player at (0, 0) rides a spiral of arrows over the whole board to its centre.
void BM_RideLongestSpiral(benchmark::State& state) {
  Board board;
  board(0, 0) = Player;
  const std::vector<Cell> path = Spiral();
  const long arrows = LayArrows(board, path, 1);
  PressOnLevel(state, board, KeyRight, arrows, path.back(), Player);
}
BENCHMARK(BM_RideLongestSpiral);

}  // namespace

BENCHMARK_MAIN();
