// What every search shares: the start position, the proof without search, the limits, and the
// reasons given with an answer.
#include <algorithm>
#include <new>
#include <string>
#include <thread>

#include "Engines.h"
#include "FillBound.h"
#include "FrozenBlocks.h"
#include "LimitReason.h"
#include "MemoryLimit.h"
#include "Reachability.h"
#include "SearchRules.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Solver.h"

namespace velmora {

namespace {

using detail::Position;

// The player starts where the game's start-up finds it.
Position StartPosition(const Board& level) {
  detail::SearchRules located;
  StartLevel(located, level);
  return Position{located.playerX, located.playerY};
}

std::string CellText(std::size_t cell) {
  return velmora::CellText(static_cast<int>(cell % boardSize), static_cast<int>(cell / boardSize));
}

std::size_t BytesPerState(const Board& level, Position start, SearchEngine engine) {
  return engine == SearchEngine::BreadthFirst ? detail::BreadthFirstBytesPerState(level, start)
                                              : detail::GuidedBytesPerState(level, start);
}

std::string Figure(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Reason(const SolveResult& result, SearchEngine engine) {
  switch (result.outcome) {
    case SolveOutcome::Solved: return {};
    case SolveOutcome::NoSolution:
      return engine == SearchEngine::Guided
                 ? "every reachable state from which the exit might still be reached was explored "
                   "(" +
                       Figure(result.explored, "state", "states") + "), and none of them wins"
                 : "every reachable state was explored (" +
                       Figure(result.explored, "state", "states") + "), and none of them wins";
    case SolveOutcome::LimitReached: return detail::LimitReason(result);
    case SolveOutcome::Cancelled: return "the search was cancelled";
  }
  return {};
}

}  // namespace

std::size_t DefaultMemoryLimit() {
  return std::min(std::max(detail::SystemRoom().bytes / 2, smallestMemoryLimit), MachineMemory());
}

std::size_t MaxStatesWithin(const Board& level, std::size_t memoryLimit, SearchEngine engine) {
  return memoryLimit / BytesPerState(level, StartPosition(level), engine);
}

std::optional<UnsolvableProof> ProveUnsolvable(const Board& level) {
  return detail::ProveUnsolvableFrom(level, StartPosition(level));
}

SolveResult Solve(const Board& level, const SolveOptions& options) {
  return detail::SolveFrom(level, StartPosition(level), options);
}

namespace detail {

std::optional<UnsolvableProof> ProveUnsolvableFrom(const Board& level, Position start) {
  const std::size_t startCell = Board::Index(start.x, start.y);
  const detail::Reachability reach(level, start);
  UnsolvableProof proof;
  for (const std::size_t cell : reach.exits()) {
    proof.exits.emplace_back(static_cast<int>(cell % boardSize),
                             static_cast<int>(cell / boardSize));
  }
  if (reach.Distance(startCell) != detail::Reachability::never) {
    // Blocks that can never move again stand in every way to the exit.
    proof.reason = detail::FrozenBlocks(reach).Reason(level, startCell);
    if (!proof.reason.empty()) return proof;
    // Water in the way needs more blocks than can ever sink into it.
    const detail::FillBound fill(level, start, reach);
    if (!fill.active()) return {};
    detail::FillBound::Cache cache;
    detail::FillBound::Blocks blocks;
    fill.Summarize(level, cache, blocks);
    const std::size_t needed = blocks.crossings[startCell];
    if (needed <= blocks.pushes.size()) return {};
    proof.reason =
        "every way to the exit crosses " + Figure(needed, "water cell", "water cells") + ", but " +
        (blocks.pushes.empty() ? std::string("no block")
                               : "only " + Figure(blocks.pushes.size(), "block", "blocks")) +
        " can ever be pushed into water";
    return proof;
  }
  proof.walledOff = !reach.exits().empty();
  if (reach.exits().empty()) {
    proof.reason = "the level has no exit";
  } else if (reach.exits().size() == 1) {
    proof.reason = "the exit at " + CellText(reach.exits().front()) + " can never be reached";
  } else {
    proof.reason = "none of the " + std::to_string(reach.exits().size()) + " exits (";
    // Appended piece by piece: g++ 12 wrongly warns about a concatenation here
    // (-Wstringop-overflow).
    for (std::size_t i = 0; i < reach.exits().size(); ++i) {
      if (i != 0) proof.reason.append(", ");
      proof.reason.append(CellText(reach.exits()[i]));
    }
    proof.reason += ") can ever be reached";
  }
  return proof;
}

SolveResult SolveFrom(const Board& level, Position start, const SolveOptions& options) {
  const std::size_t memoryLimit =
      options.memoryLimit != 0 ? options.memoryLimit : DefaultMemoryLimit();
  SolveResult result;
  // The reference search answers from its search alone, so that tests can check the proof
  // against it.
  const std::optional<UnsolvableProof> proof =
      options.engine == SearchEngine::Guided ? ProveUnsolvableFrom(level, start) : std::nullopt;
  if (proof) {
    result.outcome = SolveOutcome::NoSolution;
    result.memoryLimit = memoryLimit;
    result.encoding =
        options.encoding == StateEncoding::Wide ? StateEncoding::Wide : StateEncoding::Compact;
    result.reason = proof->reason;
    return result;
  }
  try {
    result = options.engine == SearchEngine::BreadthFirst
                 ? detail::SolveBreadthFirst(level, start, options, memoryLimit)
                 : detail::SolveGuided(level, start, options, memoryLimit);
  } catch (const std::bad_alloc&) {
    // The guided search stops itself where the system refuses memory, with its figures; this
    // is a refusal as a search is set up, or in the reference search, whose figures are lost.
    result = SolveResult{};
    result.outcome = SolveOutcome::LimitReached;
    result.limit = SearchLimit::System;
    result.memoryLimit = memoryLimit;
  }
  if (result.outcome == SolveOutcome::LimitReached && result.limit == SearchLimit::None) {
    result.limit = result.memoryExhausted ? SearchLimit::Memory : SearchLimit::States;
  }
  if (result.reason.empty()) result.reason = Reason(result, options.engine);
  return result;
}

}  // namespace detail

}  // namespace velmora
