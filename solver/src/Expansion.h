// The seam between the guided search's run and its expansion: what an expansion is asked (the
// children of one stored state, on one worker's thread) and where it puts what it finds (that
// worker's frontier). The run owns the buckets, the threads, the limits and the trace-back; an
// expansion owns how a state's children are made and bounded.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "OpenBuckets.h"
#include "Position.h"
#include "PressChoice.h"
#include "StateSet.h"
#include "velmora/Board.h"
#include "velmora/Direction.h"

namespace velmora::detail {

// Why a search ends before it has its answer. PressLimit: a state lay deeper than the state
// set's presses field records; Failed: a worker met an unexpected exception, which the run
// throws again on its own thread.
enum class Stop { None, Cancelled, StateLimit, MemoryLimit, PressLimit, CodecFailure, Failed };

// The reason to stop, as the first thread to find one records it, seen by every thread.
class Halt {
 public:
  void Set(Stop why) {
    Stop none = Stop::None;
    why_.compare_exchange_strong(none, why);
  }
  bool set() const { return why_.load(std::memory_order_relaxed) != Stop::None; }
  Stop why() const { return why_.load(); }
  // A child lay deeper than the presses field records: the bucket still ends, since a win found
  // in it needs no deeper state.
  void NoteTooDeep() { tooDeep_.store(true, std::memory_order_relaxed); }
  bool tooDeep() const { return tooDeep_.load(); }

 private:
  std::atomic<Stop> why_{Stop::None};
  std::atomic<bool> tooDeep_{false};
};

// Where one worker's expansion puts what it finds in the bucket being expanded: each child in
// the state set and, where it is new or now reached with fewer presses, in the worker's staged
// keys; and the win it saw, with the state and the key that showed it.
class Frontier {
 public:
  Frontier(StateSet& set, Halt& halt, int words, std::size_t keyBytes, ChunkPool& chunks)
      : set_(set),
        halt_(halt),
        words_(static_cast<std::size_t>(words)),
        staged_(words, keyBytes, chunks) {}

  // Offers a child reached with `presses` presses whose f is `f`. False when a limit stops the
  // search: the state's other children are not needed then. The child waits among a few others
  // while its slot in the set is fetched from memory, which most children's slots are not in
  // yet; Flush places them all.
  bool Offer(const std::uint64_t* child, int presses, int f) {
    if (waiting_ == waitingMost && !Flush()) return false;
    std::copy(child, child + words_, waitingKeys_.data() + waiting_ * words_);
    waitingPresses_[waiting_] = presses;
    waitingF_[waiting_] = f;
    ++waiting_;
    set_.Prefetch(child);
    return true;
  }
  // Places the children still waiting, in the order offered; false when a limit stops the
  // search (the others are dropped then).
  bool Flush() {
    const std::size_t waiting = waiting_;
    waiting_ = 0;
    for (std::size_t i = 0; i < waiting; ++i) {
      if (!Place(waitingKeys_.data() + i * words_, waitingPresses_[i], waitingF_[i])) return false;
    }
    return true;
  }

  // Whether the child is stored already with at most `presses` presses, so that offering it
  // would change nothing.
  bool Known(const std::uint64_t* child, int presses) const {
    const int stored = set_.Presses(child);
    return stored >= 0 && stored <= presses;
  }

  // Puts the state `key`, stored with `presses` presses, back into the open buckets at `f`, to
  // be expanded again there for the children it holds back until then. False when the memory
  // limit stops the search.
  bool Defer(const std::uint64_t* key, int presses, int f) {
    if (staged_.Append(f, presses, key)) return true;
    halt_.Set(Stop::MemoryLimit);
    return false;
  }

  // Pressing the key of `move` with the player at `cell` on `board` shows the win message, at
  // the end of `length` presses: the state `key`, stored with `presses` presses, had the player
  // at `from`, and a walk on plain floor took it to `cell` (none where `from` is `cell`).
  void Win(int length, std::size_t cell, const Board& board, Direction move, std::size_t from,
           int presses, const std::uint64_t* key) {
    win_.Offer(length, cell, board, move, from, presses, key, words_);
  }

  // For the run: whether the set counts new states itself in this bucket (see StateSet::Insert).
  void CountIn(bool counted) { counted_ = counted; }
  // New states not counted in the set yet; read by other threads for progress reports.
  std::uint64_t added() {
    return std::atomic_ref<std::uint64_t>(added_).load(std::memory_order_relaxed);
  }
  std::uint64_t TakeAdded() {
    const std::uint64_t added = added_;
    added_ = 0;
    return added;
  }
  StagedKeys& staged() { return staged_; }
  const PressChoice& win() const { return win_; }

 private:
  // Puts one offered child in the set and, where it is new or lowered, in the staged keys.
  bool Place(const std::uint64_t* child, int presses, int f) {
    switch (set_.Insert(child, presses, counted_)) {
      case StateSet::Offer::Added:
        if (!counted_) {
          std::atomic_ref<std::uint64_t>(added_).fetch_add(1, std::memory_order_relaxed);
        }
        [[fallthrough]];
      case StateSet::Offer::Lowered:
        if (!staged_.Append(f, presses, child)) halt_.Set(Stop::MemoryLimit);
        return true;
      case StateSet::Offer::Known: return true;
      case StateSet::Offer::StateLimit: halt_.Set(Stop::StateLimit); return false;
      case StateSet::Offer::MemoryLimit: halt_.Set(Stop::MemoryLimit); return false;
      case StateSet::Offer::PressLimit: halt_.NoteTooDeep(); return true;
    }
    return true;
  }

  // Enough children to cover the time a slot takes to come from memory.
  static constexpr std::size_t waitingMost = 8;

  StateSet& set_;
  Halt& halt_;
  std::size_t words_;
  bool counted_ = true;
  StagedKeys staged_;
  PressChoice win_;
  std::vector<std::uint64_t> waitingKeys_ = std::vector<std::uint64_t>(waitingMost * words_);
  std::array<int, waitingMost> waitingPresses_{};
  std::array<int, waitingMost> waitingF_{};
  std::size_t waiting_ = 0;
  alignas(std::atomic_ref<std::uint64_t>::required_alignment) std::uint64_t added_ = 0;
};

// One worker's expansion. The run makes one for each worker and calls it on that worker's
// thread only, one state at a time.
class Expansion {
 public:
  virtual ~Expansion() = default;
  // The lower bound of the start state (`level`, the player at `start`), or LowerBound::never
  // when no presses can ever win.
  virtual std::uint16_t StartBound(const Board& level, Position start) = 0;
  // Puts the children of the state `key`, stored with `presses` presses in the bucket of `f`,
  // into `frontier`. May throw CodecFailure for a child that the codec cannot hold.
  virtual void Expand(const std::uint64_t* key, int presses, int f, Frontier& frontier) = 0;
  // The most children that Expand offers for one state, for the run's count of the state limit.
  virtual std::size_t MostChildren() const = 0;
};

}  // namespace velmora::detail
