// Levels to start from: rooms with the tile kinds asked for, made step by step and proved
// solvable by the solver, the same for the same seed and options on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "velmora/Board.h"
#include "velmora/LevelText.h"
#include "velmora/Rating.h"
#include "velmora/Rules.h"
#include "velmora/TileChanges.h"

namespace velmora {

struct GenerateProgress {
  int tries = 0;         // candidates made so far
  int bestPresses = -1;  // of the best level so far; -1 while there is none
  int bestScore = -1;
};

struct GenerateOptions {
  std::uint64_t seed = 1;
  // The tile kinds to use, of RatedKinds() (the exit is always there): each is on the board and
  // needed by the shortest solution.
  CodeSet kinds;
  int width = 10;  // of the room's inside, in cells: 3 to 14
  int height = 8;
  int minPresses = 0;  // the shortest solution takes at least this many presses
  int tries = 200;     // candidates to make and solve
  // The most states each solve may store: the budget is counted in states, never in time or
  // memory, so that every machine makes the same level. 0 picks defaultGenerateStates.
  std::size_t maxStates = 0;
  // Bytes that all solves at once stay within; 0 picks DefaultMemoryLimit().
  std::size_t memoryLimit = 0;
  int threads = 0;  // candidates solved at once; 0: every core. The level is the same for any.
  // Called on the calling thread after each round of candidates; may be empty.
  std::function<void(const GenerateProgress&)> progress;
  // A stop request ends the run after the round of candidates under way, with the best level so
  // far (that level need not come out of the same options again).
  std::stop_token stop;
};

inline constexpr std::size_t defaultGenerateStates = 200000;

enum class GenerateOutcome {
  Made,      // the best level of all the tries
  CutShort,  // the best level when a stop request came
  NotMet,    // no candidate met the request; `reason` says what came closest
};

struct Generated {
  GenerateOutcome outcome = GenerateOutcome::NotMet;
  Board board;
  std::vector<KeyCode> solution;  // a shortest solution, as Solve gives it
  PlayFigures figures;            // of the solution
  int score = 0;                  // DifficultyScore(figures)
  Rating rating;                  // on one thread within the state limit, the same everywhere
  int tries = 0;                  // candidates made
  std::string reason;             // NotMet: why
};

// Why a request cannot be met, before anything is tried: a room that does not fit on the board
// or is too small for the kinds asked for, kinds that are not tile kinds a level can be made
// of, limits that do not fit in the memory; nothing when it can be tried.
std::optional<std::string> RefuseRequest(const GenerateOptions& options);

// Makes options.tries candidates and returns the best that is solvable, has every kind asked
// for and needs each of them (putting floor or wall in place of all of a kind's cells changes
// whether or how soon the level is won), and takes at least options.minPresses presses, cut
// down so that every tile left plays a part. Best means the highest difficulty score, then the
// earliest try. Each candidate is a room with shaped walls in runs, corridors and the kinds'
// features (a moat of water, a bridge of crumbling floor, a line of arrows, ...), made from the
// best so far by one change at a time, or anew now and then. Throws std::invalid_argument for
// a request that RefuseRequest refuses.
Generated Generate(const GenerateOptions& options);

// The notes of a generated level's text: a title, comments that tell how to make it again (the
// command line of `velmora-level generate` with every option that matters) and its rating, and
// the shortest solution.
LevelTextNotes GeneratedNotes(const Generated& level, const GenerateOptions& options);

}  // namespace velmora
