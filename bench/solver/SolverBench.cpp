// Speed and memory of the solver on levels whose whole state space it has to explore, and of the
// full exploration of a state space against the breadth-first search in the same run.
#include <benchmark/benchmark.h>

#include "velmora/LevelText.h"
#include "velmora/Solver.h"
#include "velmora/StateSpace.h"

namespace {

using namespace velmora;

// A 7 x 8 room with three blocks, a pool, a socket, crumbling floor and no exit: the search
// explores every reachable arrangement (about a million states) before it says "no solution".
constexpr const char* roomLevel =
    "################\n"
    "#.......########\n"
    "#..$....########\n"
    "#....~..########\n"
    "#...$...########\n"
    "#.......########\n"
    "#..C...$########\n"
    "#...@...########\n"
    "#......O########\n"
    "################\n"
    "################\n"
    "################\n"
    "################\n"
    "################\n"
    "################\n"
    "################\n";

void Explore(benchmark::State& state, StateEncoding encoding) {
  const Board level = ParseLevelText(roomLevel, "room");
  SolveOptions options;
  options.encoding = encoding;
  SolveResult result;
  for (auto _ : state) {
    result = Solve(level, options);
    benchmark::DoNotOptimize(result.explored);
  }
  if (result.outcome != SolveOutcome::NoSolution)
    state.SkipWithError("the room was solved or cut off");
  state.counters["states"] = static_cast<double>(result.explored);
  state.counters["states_per_second"] = benchmark::Counter(
      static_cast<double>(result.explored), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["key_bytes"] = static_cast<double>(result.keyBytes);
  // Everything the store holds, keys, parent links and hash index, per state stored.
  state.counters["bytes_per_state"] =
      static_cast<double>(result.memoryBytes) / static_cast<double>(result.stored);
}

void BM_ExploreRoomCompact(benchmark::State& state) { Explore(state, StateEncoding::Compact); }
void BM_ExploreRoomWide(benchmark::State& state) { Explore(state, StateEncoding::Wide); }

// The reference for the full exploration below: the breadth-first search, which also has to
// expand every state of the room, but keeps no successors and makes no pass backwards.
void BM_BreadthFirstRoom(benchmark::State& state) {
  const Board level = ParseLevelText(roomLevel, "room");
  SolveOptions options;
  options.engine = SearchEngine::BreadthFirst;
  SolveResult result;
  for (auto _ : state) {
    result = Solve(level, options);
    benchmark::DoNotOptimize(result.explored);
  }
  state.counters["states"] = static_cast<double>(result.explored);
}

// Every state of the room with its successors, then the lost ones, on state.range(0) threads.
void BM_StateSpaceRoom(benchmark::State& state) {
  const Board level = ParseLevelText(roomLevel, "room");
  ExploreOptions options;
  options.threads = static_cast<int>(state.range(0));
  StateSpace space;
  for (auto _ : state) {
    space = ExploreStateSpace(level, options);
    benchmark::DoNotOptimize(space.lost);
  }
  if (space.outcome != ExploreOutcome::Complete) state.SkipWithError("the room was cut off");
  state.counters["states"] = static_cast<double>(space.states);
  state.counters["states_per_second"] = benchmark::Counter(
      static_cast<double>(space.states), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_BreadthFirstRoom)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StateSpaceRoom)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExploreRoomCompact)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExploreRoomWide)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
