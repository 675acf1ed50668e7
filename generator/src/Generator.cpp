// Generate and test, improving step by step: rounds of candidates made from the best so far,
// solved side by side on one thread each, the best kept by a rule that no thread count changes;
// then the best cut down to the tiles that play a part.
#include "velmora/Generator.h"

#include <algorithm>
#include <atomic>
#include <compare>
#include <exception>
#include <stdexcept>
#include <thread>

#include "Layout.h"
#include "Random.h"
#include "velmora/Direction.h"
#include "velmora/StateSpace.h"
#include "velmora/TileTable.h"

namespace velmora {

namespace {

using generator::Layout;
using generator::Random;
using generator::Room;

// Candidates per round: fixed, so that which candidates are made never depends on the threads.
constexpr int roundSize = 8;
// Every so many tries a candidate is made anew rather than from the best so far.
constexpr int freshEvery = 40;
// The most bytes one stored state takes in a solve and in the exploration of a rating (whole
// boards as keys), so that the state limit always fits and no machine stops sooner.
constexpr std::size_t solveBytesPerState = 320;
constexpr std::size_t rateBytesPerState = 400;
constexpr int smallestSide = 3;
constexpr int largestSide = boardSize - 2;

// Better is: more of the kinds asked for needed, then meeting --min-presses, then a higher
// score, then more presses.
struct Fitness {
  int needed = -1;
  bool meets = false;
  int score = -1;
  int presses = -1;
  friend auto operator<=>(const Fitness&, const Fitness&) = default;
};

struct Candidate {
  Layout layout;
  Board board;
  bool solved = false;
  bool better = false;  // solved and better than the best when its round began
  std::vector<KeyCode> solution;
  PlayFigures figures;
  Fitness fitness;
};

std::size_t StateLimit(const GenerateOptions& options) {
  return options.maxStates != 0 ? options.maxStates : defaultGenerateStates;
}
std::size_t MemoryLimit(const GenerateOptions& options) {
  return options.memoryLimit != 0 ? options.memoryLimit : DefaultMemoryLimit();
}
int Parallel(const GenerateOptions& options) {
  const int threads = options.threads > 0
                          ? options.threads
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return std::min(threads, roundSize);
}

// One thread per solve: a search on one thread reaches its state limit at the same state on
// every machine.
SolveOptions SolveLimits(const GenerateOptions& options) {
  SolveOptions limits;
  limits.maxStates = StateLimit(options);
  limits.memoryLimit = MemoryLimit(options) / static_cast<std::size_t>(Parallel(options));
  limits.threads = 1;
  // Press by press: the kinds a level needs are read from the shortest solution that the
  // search picks, and the same options make the levels they made before.
  limits.walks = false;
  return limits;
}

CodeSet Asked(const GenerateOptions& options) {
  CodeSet kinds = options.kinds;
  kinds.reset(Exit);
  return kinds;
}

// Kinds that only stand in the way, as walls do: a shortest solution never touches them, it goes
// round them.
bool StandsInTheWay(TileCode code) {
  return code == InvisibleWall || code == HiddenWall || code == SealingBlock;
}

// The kinds of `kinds` that the level needs: the shortest solution touches each (unless it only
// stands in the way), and floor or wall in place of all of its cells changes whether or how soon
// the level is won.
CodeSet NeededKinds(const Board& board, const PlayFigures& figures, const CodeSet& kinds,
                    const SolveOptions& limits) {
  CodeSet needed;
  for (std::size_t code = 0; code < kinds.size(); ++code) {
    if (!kinds.test(code)) continue;
    if (!StandsInTheWay(static_cast<TileCode>(code)) && !figures.touched.test(code)) continue;
    for (const TileCode instead : {Floor, Wall}) {
      Board variant = board;
      std::replace(variant.cells.begin(), variant.cells.end(), static_cast<TileCode>(code),
                   instead);
      const SolveResult result = Solve(variant, limits);
      if (result.outcome == SolveOutcome::NoSolution ||
          (result.outcome == SolveOutcome::Solved &&
           static_cast<int>(result.moves.size()) != figures.presses)) {
        needed.set(code);
        break;
      }
    }
  }
  return needed;
}

// Solves the candidate's board and measures it against `bar`, the best when its round began.
void Evaluate(Candidate& candidate, const GenerateOptions& options, const Fitness& bar) {
  candidate.board = generator::Draw(candidate.layout);
  const CodeSet kinds = Asked(options);
  // A feature can be drawn over by another, the player or the exit.
  if ((KindsOnBoard(candidate.board) & kinds) != kinds) return;
  const SolveOptions limits = SolveLimits(options);
  const SolveResult result = Solve(candidate.board, limits);
  if (result.outcome != SolveOutcome::Solved) return;
  candidate.solved = true;
  candidate.solution = result.moves;
  candidate.figures = MeasurePlay(candidate.board, result.moves);
  candidate.fitness =
      Fitness{static_cast<int>(kinds.count()), candidate.figures.presses >= options.minPresses,
              DifficultyScore(candidate.figures), candidate.figures.presses};
  // Only a candidate that might be the new best is worth the solves that tell the kinds needed.
  if (candidate.fitness <= bar) return;
  candidate.fitness.needed =
      static_cast<int>(NeededKinds(candidate.board, candidate.figures, kinds, limits).count());
  candidate.better = candidate.fitness > bar;
}

void EvaluateRound(std::vector<Candidate>& round, const GenerateOptions& options,
                   const Fitness& bar) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  const auto work = [&] {
    try {
      for (std::size_t i = next++; i < round.size(); i = next++) Evaluate(round[i], options, bar);
    } catch (...) {
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    const int threads = std::min(Parallel(options), static_cast<int>(round.size()));
    for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
  }
  if (failure) std::rethrow_exception(failure);
}

// Floor that the player can never reach, even through every tile that might one day open,
// becomes wall: a room has no pockets that nothing can enter.
void WallInPockets(Board& board) {
  std::array<bool, cellCount> reached{};
  std::vector<std::size_t> open;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (board.cells[cell] == Player) {
      reached[cell] = true;
      open.push_back(cell);
    }
  }
  while (!open.empty()) {
    const std::size_t cell = open.back();
    open.pop_back();
    for (const Direction direction : directions) {
      const int beyond = Beyond(cell, direction);
      if (beyond == offBoard) continue;
      const auto next = static_cast<std::size_t>(beyond);
      if (reached[next] || board.cells[next] == Wall) continue;
      reached[next] = true;
      open.push_back(next);
    }
  }
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (!reached[cell] && board.cells[cell] == Floor) board.cells[cell] = Wall;
  }
}

// Whether `layout` is won as soon as `presses` and needs every kind of `kinds`.
bool KeepsItsIdea(const Layout& layout, int presses, const CodeSet& kinds,
                  const SolveOptions& limits) {
  const Board board = generator::Draw(layout);
  if ((KindsOnBoard(board) & kinds) != kinds) return false;
  const SolveResult result = Solve(board, limits);
  if (result.outcome != SolveOutcome::Solved || static_cast<int>(result.moves.size()) != presses) {
    return false;
  }
  return NeededKinds(board, MeasurePlay(board, result.moves), kinds, limits) == kinds;
}

// Takes away, one step at a time, what plays no part, so that the level is won as soon and still
// needs every kind: the ends of each feature's line (so that a moat stays a line), whole
// features, blocks and wall runs. Then floor that nothing can ever reach becomes wall.
Board CutDown(Layout layout, int presses, const CodeSet& kinds, const SolveOptions& limits) {
  const auto keeps = [&](const Layout& trial) {
    return KeepsItsIdea(trial, presses, kinds, limits);
  };
  for (std::size_t i = 0; i < layout.features.size(); ++i) {
    while (layout.features[i].line.length > 1) {
      Layout trial = layout;
      generator::Line& line = trial.features[i].line;
      --line.length;
      if (keeps(trial)) {
        layout = trial;
        continue;
      }
      (line.down ? line.y : line.x) += 1;
      if (!keeps(trial)) break;
      layout = trial;
    }
  }
  const auto dropEach = [&](auto member) {
    for (std::size_t i = (layout.*member).size(); i-- > 0;) {
      Layout trial = layout;
      (trial.*member).erase((trial.*member).begin() + static_cast<std::ptrdiff_t>(i));
      if (keeps(trial)) layout = trial;
    }
  };
  dropEach(&Layout::features);
  dropEach(&Layout::blocks);
  dropEach(&Layout::walls);
  Board board = generator::Draw(layout);
  WallInPockets(board);
  return board;
}

}  // namespace

std::optional<std::string> RefuseRequest(const GenerateOptions& options) {
  const auto side = [](int cells) { return cells >= smallestSide && cells <= largestSide; };
  if (!side(options.width) || !side(options.height)) {
    return "a room of " + std::to_string(options.width) + "x" + std::to_string(options.height) +
           " does not fit: its inside takes " + std::to_string(smallestSide) + " to " +
           std::to_string(largestSide) + " cells each way, inside the board's outer walls";
  }
  const CodeSet unknown = options.kinds & ~RatedKinds();
  if (unknown.any()) {
    return "the tile kinds to use are blocks, water, the exit and the special tiles; not " +
           KindWords(unknown);
  }
  const CodeSet kinds = Asked(options);
  for (const TileCode sink : {Water, Socket}) {
    if (kinds.test(sink) && !kinds.test(Block)) {
      return TileName(sink) + " plays a part only where a block is pushed into it; ask for " +
             "Block too";
    }
  }
  const int cells = options.width * options.height;
  // The player, the exit, and room for each kind's feature and a way round it.
  const int needed = 2 + 3 * static_cast<int>(kinds.count());
  if (cells < needed) {
    return "a room of " + std::to_string(cells) + " cells is too small for " +
           std::to_string(kinds.count()) + " tile kinds; give --room at least " +
           std::to_string(needed) + " cells";
  }
  if (options.tries < 1) return "at least one try is needed";
  // A shortest solution never passes a state twice, and each cell of the room holds one of at
  // most three codes besides the player, who stands on one of them.
  double roomStates = cells;
  for (int i = 0; i < cells && roomStates < 1e18; ++i) roomStates *= 3;
  if (options.minPresses > 0 && static_cast<double>(options.minPresses) >= roomStates) {
    return "no level in a room of " + std::to_string(cells) + " cells can need " +
           std::to_string(options.minPresses) + " presses: it has fewer states than that";
  }
  const std::size_t states = StateLimit(options);
  const std::size_t memory = MemoryLimit(options);
  const auto parallel = static_cast<std::size_t>(Parallel(options));
  if (states > memory / parallel / solveBytesPerState || states > memory / rateBytesPerState) {
    return "the state limit of " + std::to_string(states) + " for each of " +
           std::to_string(parallel) + " solves at once cannot fit in " +
           std::to_string(memory >> 20) +
           " MiB; lower the state limit or the threads, or raise "
           "the memory";
  }
  return std::nullopt;
}

Generated Generate(const GenerateOptions& options) {
  if (const std::optional<std::string> refusal = RefuseRequest(options)) {
    throw std::invalid_argument(*refusal);
  }
  const Room room{options.width, options.height, Asked(options)};
  std::optional<Candidate> best;
  Fitness bar;
  Generated result;
  bool stopped = false;
  while (result.tries < options.tries) {
    if (options.stop.stop_requested()) {
      stopped = true;
      break;
    }
    const int count = std::min(roundSize, options.tries - result.tries);
    std::vector<Candidate> round(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const int index = result.tries + i;
      Random random(options.seed, static_cast<std::uint64_t>(index));
      round[static_cast<std::size_t>(i)].layout = !best || index % freshEvery == 0
                                                      ? generator::NewLayout(room, random)
                                                      : generator::Changed(best->layout, random);
    }
    EvaluateRound(round, options, bar);
    for (Candidate& candidate : round) {
      if (candidate.better && candidate.fitness > bar) {
        bar = candidate.fitness;
        best = std::move(candidate);
      }
    }
    result.tries += count;
    if (options.progress) {
      options.progress(
          GenerateProgress{result.tries, best ? bar.presses : -1, best ? bar.score : -1});
    }
  }
  const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
  if (!best) {
    result.reason = "none of the " + std::to_string(result.tries) + " candidates in a " + size +
                    " room was solvable within the limits";
    return result;
  }
  if (bar.needed < static_cast<int>(Asked(options).count())) {
    result.reason = "no candidate in " + std::to_string(result.tries) + " tries in a " + size +
                    " room needed every kind asked for (the best needed " +
                    std::to_string(bar.needed) + " of " + std::to_string(Asked(options).count()) +
                    "); give more --tries, another --room or fewer --tiles";
    return result;
  }
  if (!bar.meets) {
    result.reason = "no level of " + std::to_string(options.minPresses) +
                    " presses or more was found in " + std::to_string(result.tries) +
                    " tries in a " + size + " room (the longest needed " +
                    std::to_string(bar.presses) +
                    "); give a larger --room, more --tries or a lower --min-presses";
    return result;
  }
  const SolveOptions limits = SolveLimits(options);
  result.board = CutDown(best->layout, best->figures.presses, Asked(options), limits);
  const SolveResult solved = Solve(result.board, limits);
  if (solved.outcome != SolveOutcome::Solved) {
    throw std::logic_error("the generated level lost its solution when it was cut down");
  }
  result.solution = solved.moves;
  result.figures = MeasurePlay(result.board, result.solution);
  result.score = DifficultyScore(result.figures);
  SolveOptions rate = limits;
  rate.memoryLimit = MemoryLimit(options);
  result.rating = RateLevel(result.board, rate);
  result.outcome = stopped ? GenerateOutcome::CutShort : GenerateOutcome::Made;
  return result;
}

LevelTextNotes GeneratedNotes(const Generated& level, const GenerateOptions& options) {
  LevelTextNotes notes;
  notes.title = "Generated, seed " + std::to_string(options.seed);
  std::string tiles = KindNames(options.kinds, ",");
  std::string made =
      "Made by: velmora-level generate OUT.txt --seed " + std::to_string(options.seed) +
      " --tiles " + (tiles.empty() ? std::string("Exit") : tiles) + " --room " +
      std::to_string(options.width) + "x" + std::to_string(options.height) + " --min-presses " +
      std::to_string(options.minPresses) + " --tries " + std::to_string(options.tries) +
      " --max-states " + std::to_string(StateLimit(options));
  notes.comments.push_back(made);
  if (level.outcome == GenerateOutcome::CutShort) {
    notes.comments.push_back("Cut short after " + std::to_string(level.tries) + " of " +
                             std::to_string(options.tries) +
                             " tries: the best level so far, which the same options need not "
                             "make again.");
  } else {
    notes.comments.push_back(
        "The same options make the same level on any machine and with any "
        "number of threads.");
  }
  const PlayFigures& f = level.figures;
  std::string figures = "Rating: score " + std::to_string(level.score) + "; " +
                        std::to_string(f.presses) + " presses, " + std::to_string(f.pushes) +
                        " pushes, " + std::to_string(f.blocksMoved) + " blocks moved";
  const StateSpace& space = level.rating.space;
  if (space.outcome == ExploreOutcome::Complete) {
    figures += "; " + std::to_string(space.states) + " states, " + std::to_string(space.lost) +
               " of them lost";
    if (space.firstLost >= 0) {
      figures += ", the first after " + std::to_string(space.firstLost) + " presses";
    }
  } else {
    figures += "; more than " + std::to_string(space.states) + " states";
  }
  if (space.exploredBeforeWin > 0) {
    figures += "; breadth-first search: " + std::to_string(space.exploredBeforeWin) +
               " states to the first win";
  }
  notes.comments.push_back(figures);
  notes.comments.push_back("Touched by the shortest solution: " + KindWords(f.touched) + ".");
  notes.solution = MarkedMoves(level.board, level.solution);
  return notes;
}

}  // namespace velmora
