// The figures of a play on the real rules, the score made from them, and the whole rating.
#include "velmora/Rating.h"

#include <array>
#include <cctype>

#include "SearchRules.h"
#include "TouchProbe.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"
#include "velmora/TileTable.h"

namespace velmora {

// Replays a list of key presses on the game's rules, counts what they did, turns the counts into a
// score, and joins both with a solve and a state-space exploration to rate a level. RateLevel
// needs that order: the exploration watches just the kinds that the measured solution left
// untouched. The kind sets gathered here are held to the tile table's codes without floor, wall
// and the two player codes. Each replay starts its own rules object through StartLevel, so calls
// share no state.
CodeSet RatedKinds() {
  CodeSet kinds;
  for (const TileInfo& tile : tileTable) kinds.set(tile.code);
  kinds.reset(Floor).reset(Wall).reset(Player).reset(PlayerOnCrumbling);
  return kinds;
}

CodeSet KindsOnBoard(const Board& level) {
  CodeSet present;
  for (const TileCode code : level.cells) present.set(code);
  return present & RatedKinds();
}

// Names come in tile table order whatever the set, and a code the table does not list is left out
// silently.
std::string KindNames(const CodeSet& kinds, std::string_view separator) {
  std::string text;
  for (const TileInfo& tile : tileTable) {
    if (!kinds.test(tile.code)) continue;
    if (!text.empty()) text += separator;
    text += tile.name;
  }
  return text;
}

std::string KindWords(const CodeSet& kinds) {
  std::string text;
  for (const TileInfo& tile : tileTable) {
    if (!kinds.test(tile.code)) continue;
    if (!text.empty()) text += ", ";
    text += tile.displayName;
  }
  return text;
}

// Looks for a cell that lost its block, not one that gained it, so a push that sinks the block
// counts too.
bool MovedBlock(const Board& before, const Board& after) {
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (before.cells[cell] == Block && after.cells[cell] != Block) return true;
  }
  return false;
}

// Gives one letter per key, lowered unless the press pushed a block, so presses that change
// nothing still show.
std::string MarkedMoves(const Board& level, const std::vector<KeyCode>& moves) {
  detail::SearchRules rules;
  StartLevel(rules, level);
  std::string text;
  for (const KeyCode key : moves) {
    const Board before = rules.board;
    rules.HandleKeyDown(static_cast<std::int16_t>(key), 0);
    const char letter = MoveLetter(key);
    text += MovedBlock(before, rules.board) ? letter : static_cast<char>(std::tolower(letter));
  }
  return text;
}

PlayFigures MeasurePlay(const Board& level, const std::vector<KeyCode>& moves) {
  detail::SearchRules rules;
  StartLevel(rules, level);
  const CodeSet rated = RatedKinds();
  // Each block is known by where it stood at the start: -1 for a cell without one.
  constexpr int noBlock = -1;
  // The zero fill is no usable default, since 0 is the number of the first block; the loop writes
  // noBlock first.
  std::array<int, cellCount> blockAt{};
  std::vector<bool> moved;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    blockAt[cell] = noBlock;
    if (level.cells[cell] == Block) {
      blockAt[cell] = static_cast<int>(moved.size());
      moved.push_back(false);
    }
  }
  PlayFigures figures;
  for (const KeyCode key : moves) {
    const std::size_t position = Board::Index(rules.playerX, rules.playerY);
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
      const TileCode code = rules.board.cells[cell];
      if (cell == position || !rated.test(code) || figures.touched.test(code)) continue;
      // Asked before the key is pressed, because the answer depends on the board that the press
      // meets.
      if (detail::PressReads(rules, key, cell)) figures.touched.set(code);
    }
    const Board before = rules.board;
    rules.won = false;
    rules.HandleKeyDown(static_cast<std::int16_t>(key), 0);
    ++figures.presses;
    // Presses count from one, so 0 still means no win. The replay runs on after a win, and later
    // presses still count.
    if (rules.won && figures.firstWin == 0) figures.firstWin = figures.presses;
    if (!MovedBlock(before, rules.board)) continue;
    ++figures.pushes;
    // A push moves one block: it leaves its cell and arrives in one, unless it sank or locked.
    int block = noBlock;
    // Departure and arrival need separate passes: a block pushed left from cell 20 arrives in 19,
    // which a single pass would reach before it knew the block's number.
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
      if (before.cells[cell] == Block && rules.board.cells[cell] != Block) {
        block = blockAt[cell];
        blockAt[cell] = noBlock;
        if (block != noBlock) moved[static_cast<std::size_t>(block)] = true;
      }
    }
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
      if (before.cells[cell] != Block && rules.board.cells[cell] == Block) blockAt[cell] = block;
    }
  }
  for (const bool m : moved) figures.blocksMoved += m ? 1 : 0;
  return figures;
}

// For example, 10 presses, 3 pushes, 2 blocks moved and water, blocks and exit touched give 10 + 6
// + 10 + 3 = 29, as Block and Exit add nothing as kinds.
int DifficultyScore(const PlayFigures& shortestSolution) {
  CodeSet kinds = shortestSolution.touched;
  kinds.reset(Block).reset(Exit);
  return shortestSolution.presses + 2 * shortestSolution.pushes + 5 * shortestSolution.blocksMoved +
         3 * static_cast<int>(kinds.count());
}

Rating RateLevel(const Board& level, const SolveOptions& options) {
  Rating rating;
  rating.kinds = KindsOnBoard(level);
  // Press by press: the figures are read from the shortest solution that the search picks
  // among many, and so stay those that the levels were rated and generated with.
  SolveOptions solve = options;
  solve.walks = false;
  rating.solve = Solve(level, solve);
  if (rating.solve.outcome == SolveOutcome::Solved) {
    rating.solution = MeasurePlay(level, rating.solve.moves);
    rating.score = DifficultyScore(rating.solution);
  }
  ExploreOptions explore;
  explore.maxStates = options.maxStates;
  explore.memoryLimit = options.memoryLimit;
  explore.threads = options.threads;
  explore.progress = options.progress;
  explore.stop = options.stop;
  // With no solution the touched set is empty, so every rated kind on the board is watched.
  explore.watch = rating.kinds & ~rating.solution.touched;
  rating.space = ExploreStateSpace(level, explore);
  rating.redHerrings = rating.space.touched;
  // If the exploration stopped early, this says only that no kind here was touched in the part
  // explored.
  rating.untouched = explore.watch & ~rating.space.touched;
  if (rating.space.outcome == ExploreOutcome::LimitReached &&
      rating.solve.outcome == SolveOutcome::Solved) {
    rating.nearLost = FindLostState(level, rating.solve.moves, nearLostPresses, options);
  }
  return rating;
}

}  // namespace velmora
