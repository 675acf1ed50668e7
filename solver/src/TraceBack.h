// The solution of a guided search, traced back from the state whose press showed the win to the
// start, one press (or one walk and press) at a time. Each step goes to a stored state with as
// many presses fewer that the press leads from, chosen by PressChoice's order, so that the
// solution is the same for every thread count, run and codec.
#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

#include "KeyCodec.h"
#include "Position.h"
#include "PressChoice.h"
#include "Reachability.h"
#include "SearchRules.h"
#include "StateSet.h"
#include "WalkRegion.h"
#include "WorkerPool.h"
#include "velmora/Board.h"

namespace velmora::detail {

class TraceBack {
 public:
  // All of the search that found the win: the level as searched, its start, the codec and the
  // set of the stored states, the relaxed board of the level, and the threads.
  // With `walks`, the search stored a state only after a walk on plain floor and one more press
  // (WalkExpansion), on a level where it applies.
  TraceBack(const Board& level, Position start, const KeyCodec& codec, const StateSet& set,
            const Reachability& reach, WorkerPool& pool, std::stop_token stop, bool walks = false);

  enum class Outcome {
    Traced,        // moves holds the solution
    Stopped,       // the caller asked the search to stop
    CodecFailure,  // a press led to a state that the codec cannot hold
  };
  // The keys from the start to the win: `win` is the state and the press that showed it, that
  // state stored with `presses` presses. Throws what else a step met, on the caller's thread:
  // std::logic_error when a stored state has no state before it, std::bad_alloc, ...
  Outcome Trace(const PressChoice& win, int presses, std::vector<KeyCode>& moves);

 private:
  // What a thread needs for a step, on cache lines of its own.
  struct alignas(64) Scratch {
    SearchRules rules;
    Board board;
    std::vector<std::uint64_t> key;
    std::vector<std::uint64_t> child;
    PressChoice step;
  };

  // Finds the state, stored with `target` presses, that one press takes to `current`, on every
  // thread; with `anyKey`, trying every key instead of those that the relaxed board allows.
  bool StepBack(const std::vector<std::uint64_t>& current, int target, bool anyKey,
                PressChoice& best);
  // The same, where every press moves the player by one cell or changes nothing: from the few
  // boards that such a press can have come from, instead of a pass over the whole set.
  bool StepBackDirectly(const std::vector<std::uint64_t>& current, int target, PressChoice& best);
  // The boards, with the player's position and the key, that one press of a single step or a
  // ride can have made `board` (the player at `position`) from, once the first press is made.
  template <class Visit>
  void ForEachBefore(const Board& board, Position position, Visit visit) const;
  // Those of them where the player pressed `move` at `origin` and landed on `to`, pushing on
  // the way of `pushes` what it pushed.
  template <class Visit>
  void ForEachLanding(const Board& board, std::size_t to, std::size_t origin, Direction move,
                      Direction pushes, Visit visit) const;
  // Traces a win of a search by walks: each step back is a press and the walk before it.
  void TraceWalks(const PressChoice& win, std::vector<KeyCode>& moves);
  // Finds the state, stored with fewer presses, from which a walk and one press that is not a
  // plain step lead to `current`, stored with `presses` presses.
  bool StepBackWalking(const std::vector<std::uint64_t>& current, int presses, PressChoice& best);
  // Whether the press of `move` on `before` with the player at `from` leads to `current`.
  bool LeadsTo(Scratch& scratch, const Board& before, Position from, Direction move,
               const std::vector<std::uint64_t>& current);

  const Board& level_;
  Position start_;
  const KeyCodec& codec_;
  const StateSet& set_;
  const Reachability& reach_;
  WorkerPool& pool_;
  std::stop_token stop_;
  std::size_t words_;
  bool stepsDirectly_;
  bool walks_;
  // A press from a cell where the player may stand onto arrows that carry it to `end`, from
  // where it steps on or pushes the way of the last arrow, `carries`.
  struct Ride {
    std::size_t from;
    Direction move;
    std::size_t end;
    Direction carries;
  };
  std::vector<Ride> rides_;       // every one of the level (arrows never change)
  std::vector<Scratch> scratch_;  // one for each thread of the pool
  WalkRegion region_;
};

}  // namespace velmora::detail
