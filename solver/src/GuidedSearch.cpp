// Guided search: states are expanded in order of f = presses so far + the lower bound of the
// presses still needed, and within one f in order of presses so far. The bound is consistent,
// so a state is expanded once, with its fewest presses, and the first f at which a win shows is
// the length of a shortest solution. Each (f, presses) bucket is expanded by all threads at
// once; the solution is then traced back by an order of boards that no thread count, run or
// codec changes. This file is the run: the buckets, the threads, the limits and the progress;
// the expansion and its bound, the codecs and the trace-back live in files of their own.
#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "BumpWalls.h"
#include "Engines.h"
#include "Expansion.h"
#include "FillBound.h"
#include "FrozenBlocks.h"
#include "KeyCodec.h"
#include "KeyList.h"
#include "OpenBuckets.h"
#include "PressExpansion.h"
#include "Reachability.h"
#include "StateSet.h"
#include "TraceBack.h"
#include "WalkExpansion.h"
#include "WorkerPool.h"

namespace velmora::detail {

namespace {

// The least a stored state takes: its key in a slot of a shard that is 85 % full.
constexpr double fullestLoad = 0.85;
// States a thread takes from a bucket at a time: enough to keep the counter cold, few enough
// that the threads finish a bucket together. An expansion takes microseconds, a take tens of
// nanoseconds, and most buckets hold a few hundred states: there a thread for every eight
// states and small takes keep the threads from waiting at the bucket's end (4 to 6 % sooner on
// all cores than a thread for every 64 and takes of 16 at the least).
constexpr std::size_t statesPerThread = 8;
constexpr std::size_t takesPerThread = 16;
constexpr std::size_t smallestChunk = 2;
constexpr std::size_t largestChunk = 256;
constexpr auto progressInterval = std::chrono::milliseconds(100);
// What a worker's thread takes of its own beside the stores: the stack pages it touches and
// the heap arena the allocator gives the thread (boards, successor lists, its share of the
// chunk pool's slack), measured at about 190 KiB on the largest rooms.
constexpr std::size_t workerThreadBytes = std::size_t{256} << 10;

class Guided {
 public:
  Guided(const Board& level, Position start, const SolveOptions& options, std::size_t memoryLimit,
         std::unique_ptr<KeyCodec> codec, int pressBits)
      : level_(level),
        start_(start),
        options_(options),
        codec_(std::move(codec)),
        words_(static_cast<std::size_t>(codec_->words())),
        keyBytes_(static_cast<std::size_t>(codec_->bits() + 7) / 8),
        reach_(level, start),
        fill_(level, start, reach_),
        frozen_(reach_),
        walks_(options.walks && WalkExpansion::Applies(level, start, reach_)),
        memory_(memoryLimit),
        chunks_(memory_),
        maxStates_(MaxStates(options, memoryLimit, codec_->words(), codec_->bits(), pressBits)),
        set_(codec_->words(), codec_->bits(), pressBits, maxStates_, memory_),
        open_(codec_->words(), keyBytes_, chunks_),
        pool_(ThreadCount(options)) {
    workers_.reserve(static_cast<std::size_t>(pool_.size()));
    for (int index = 0; index < pool_.size(); ++index) {
      workers_.push_back(std::make_unique<Worker>(*this));
    }
    // What each worker holds beside the stores (its thread's own memory and its bound's cache
    // of the water), and the freed memory the allocator may keep for a while.
    memory_.SetAside(workers_.size() *
                     (workerThreadBytes + (fill_.active() ? FillBound::Cache::mostBytes : 0)));
    memory_.SetAside(heapSlackBytes);
  }

  static std::size_t MaxStates(const SolveOptions& options, std::size_t memoryLimit, int words,
                               int bits, int pressBits) {
    const std::size_t fit = memoryLimit / BytesPerState(words, bits, pressBits);
    return options.maxStates != 0 ? std::min(options.maxStates, fit) : fit;
  }
  static std::size_t BytesPerState(int words, int bits, int pressBits) {
    return static_cast<std::size_t>(
               static_cast<double>(StateSet::SlotBytes(words, bits, pressBits)) / fullestLoad) +
           1;
  }
  // The presses field a search starts with: a narrow one where slots are packed, as every bit
  // of it takes room in every slot; the widest where keys are kept whole, beside a field of 16
  // bits anyway.
  static int FirstPressBits(const KeyCodec& codec) {
    return StateSet::Packs(codec.words(), codec.bits(), StateSet::embeddedBits)
               ? StateSet::embeddedBits
               : StateSet::widestPressBits;
  }

  // Sets `stop` to Stop::CodecFailure when a state did not fit the codec, to Stop::PressLimit
  // when one lay deeper than the presses field records.
  SolveResult Run(Stop& stop);

 private:
  SolveResult Search(Stop& stop);
  // The result of a search that ends with `outcome`, for `stop`, with the figures so far.
  SolveResult Figures(SolveOutcome outcome, Stop stop) const;

  // A cache line of its own: the counters are written by its own thread all the time.
  struct alignas(64) Worker {
    explicit Worker(Guided& search)
        : expansion(MakeExpansion(search)),
          frontier(search.set_, search.halt_, search.codec_->words(), search.keyBytes_,
                   search.chunks_),
          key(search.words_) {}

    std::unique_ptr<Expansion> expansion;
    Frontier frontier;
    std::vector<std::uint64_t> key;  // the state being expanded
    // Written by its own thread, read by the caller's for progress reports: atomically.
    alignas(std::atomic_ref<std::uint64_t>::required_alignment) std::uint64_t explored = 0;
    std::uint64_t sinceCheck = 0;
  };

  // The expansion that the search runs with: by walks where they apply, else one press at a
  // time.
  static std::unique_ptr<Expansion> MakeExpansion(const Guided& search) {
    if (search.walks_) {
      return std::make_unique<WalkExpansion>(*search.codec_, search.reach_, search.fill_,
                                             search.frozen_,
                                             WalkExpansion::StoresAll(search.level_));
    }
    return std::make_unique<PressExpansion>(*search.codec_, search.reach_, search.fill_,
                                            search.frozen_);
  }

  static int ThreadCount(const SolveOptions& options) {
    if (options.threads > 0) return options.threads;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  }

  // Checks the caller's stop request and, on the caller's thread, reports progress.
  void Check(Worker& worker, int index);
  void ExpandBucket(KeyList& keys, int f, int presses);
  bool Compact();
  void Report();

  Board level_;
  Position start_;
  const SolveOptions& options_;
  std::unique_ptr<KeyCodec> codec_;
  std::size_t words_;
  std::size_t keyBytes_;  // of a key in an open bucket
  Reachability reach_;
  FillBound fill_;
  FrozenBlocks frozen_;
  bool walks_;  // whether the search runs by walks (WalkExpansion)
  MemoryCount memory_;
  ChunkPool chunks_;  // of the open buckets, which hold chunks until they are destroyed
  std::size_t maxStates_;
  StateSet set_;
  OpenBuckets open_;
  WorkerPool pool_;
  Halt halt_;
  JobFailure failure_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::size_t peakMemory_ = 0;
  int bound_ = 0;
  int depth_ = 0;
  std::uint64_t reportedExplored_ = 0;
  std::chrono::steady_clock::time_point lastReport_ = std::chrono::steady_clock::now();
};

void Guided::Report() {
  if (!options_.progress) return;
  std::uint64_t explored = 0;
  std::uint64_t stored = set_.size();
  for (const std::unique_ptr<Worker>& worker : workers_) {
    explored += std::atomic_ref<std::uint64_t>(worker->explored).load(std::memory_order_relaxed);
    stored += worker->frontier.added();
  }
  if (explored <= reportedExplored_) return;
  reportedExplored_ = explored;
  lastReport_ = std::chrono::steady_clock::now();
  options_.progress(SolveProgress{explored, stored, depth_, bound_});
}

void Guided::Check(Worker& worker, int index) {
  if (++worker.sinceCheck < 32) return;
  worker.sinceCheck = 0;
  if (options_.stop.stop_requested()) halt_.Set(Stop::Cancelled);
  // Other threads' counts are read without a lock: a report may lag a little behind.
  if (index == 0 && std::chrono::steady_clock::now() - lastReport_ >= progressInterval) Report();
}

void Guided::ExpandBucket(KeyList& keys, int f, int presses) {
  keys.Index();
  const std::size_t count = keys.size();
  const auto threads = static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(pool_.size()), std::max<std::size_t>(1, count / statesPerThread)));
  const std::size_t chunk = std::clamp(count / (static_cast<std::size_t>(threads) * takesPerThread),
                                       smallestChunk, largestChunk);
  // Where the state limit leaves room for all the children that the bucket's states can have,
  // the threads count their new states themselves instead of all in one shared counter.
  const bool counted =
      count > (set_.maxStates() - set_.size()) / workers_.front()->expansion->MostChildren();
  for (const std::unique_ptr<Worker>& worker : workers_) worker->frontier.CountIn(counted);
  std::atomic<std::size_t> next{0};
  std::vector<StagedKeys*> staged;  // of the workers that take part
  for (int index = 0; index < threads; ++index) {
    staged.push_back(&workers_[static_cast<std::size_t>(index)]->frontier.staged());
  }
  // Every worker's new keys are staged before any joins its buckets.
  std::barrier expanded(threads);
  const auto guarded = [&](auto&& part) {
    try {
      part();
    } catch (const CodecFailure&) {
      halt_.Set(Stop::CodecFailure);
    } catch (const std::bad_alloc&) {
      // The system refused memory that the limit allowed: the search stops as at the limit.
      memory_.Refused();
      halt_.Set(Stop::MemoryLimit);
    } catch (...) {
      failure_.Keep();
      halt_.Set(Stop::Failed);
    }
  };
  const std::function<void(int)> job = [&](int index) {
    Worker& worker = *workers_[static_cast<std::size_t>(index)];
    guarded([&] {
      // The lists that the last bucket's joins left empty.
      worker.frontier.staged().Clear();
      for (;;) {
        const std::size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
        if (begin >= count) break;
        const std::size_t end = std::min(begin + chunk, count);
        KeyList::Place place = keys.Locate(begin);
        for (std::size_t i = begin; i < end; ++i) {
          Check(worker, index);
          if (halt_.set()) return;
          keys.Read(i, place, worker.key.data());
          const std::uint64_t* key = worker.key.data();
          // A state found again with fewer presses is expanded from that bucket instead.
          if (set_.lowered() && set_.Presses(key) != presses) continue;
          std::atomic_ref<std::uint64_t>(worker.explored).fetch_add(1, std::memory_order_relaxed);
          worker.expansion->Expand(key, presses, f, worker.frontier);
        }
      }
      // The children still waiting placed, and the new keys packed here, in parallel, rather
      // than when they join the buckets (false only where a limit stopped the search).
      if (worker.frontier.Flush() && !worker.frontier.staged().Seal(threads)) {
        halt_.Set(Stop::MemoryLimit);
      }
    });
    expanded.arrive_and_wait();
    if (halt_.set()) return;
    guarded([&] {
      if (!open_.JoinShare(staged, index)) halt_.Set(Stop::MemoryLimit);
    });
  };
  pool_.Run(threads, job);
  failure_.Rethrow();
  std::size_t added = 0;
  for (const std::unique_ptr<Worker>& worker : workers_) {
    added += static_cast<std::size_t>(worker->frontier.TakeAdded());
  }
  set_.Count(added);
}

bool Guided::Compact() {
  // Once memory is short, the buckets' keys are packed tighter, so that more states fit
  // before the limit; with room to spare that time is not spent.
  return !memory_.halfHeld() || open_.Compact(pool_);
}

SolveResult Guided::Run(Stop& stop) {
  // The system may refuse memory that the limit allows, on this thread too (the buckets, the
  // trace-back): the search then ends as at the memory limit, with the figures it has.
  try {
    return Search(stop);
  } catch (const std::bad_alloc&) {
    memory_.Refused();
    stop = Stop::MemoryLimit;
    return Figures(SolveOutcome::LimitReached, stop);
  }
}

SolveResult Guided::Figures(SolveOutcome outcome, Stop stop) const {
  SolveResult result;
  result.encoding = words_ > 2 ? StateEncoding::Wide : StateEncoding::Compact;
  result.keyBytes = set_.slotBytes();
  result.memoryLimit = memory_.limit();
  result.maxStates = maxStates_;
  result.threads = pool_.size();
  result.outcome = outcome;
  result.stored = set_.size();
  for (const std::unique_ptr<Worker>& worker : workers_) result.explored += worker->explored;
  result.depth = depth_;
  result.lowerBound = bound_;
  result.memoryBytes = std::max(peakMemory_, memory_.used());
  // A state limit that stands for the memory limit is the memory running out too.
  const bool memoryBound =
      options_.maxStates == 0 || options_.maxStates > maxStates_ || stop == Stop::MemoryLimit;
  result.memoryExhausted = outcome == SolveOutcome::LimitReached && memoryBound &&
                           stop != Stop::PressLimit && !memory_.refused();
  if (outcome == SolveOutcome::LimitReached) {
    result.limit = stop == Stop::PressLimit ? SearchLimit::Presses
                   : memory_.refused()      ? SearchLimit::System
                   : result.memoryExhausted ? SearchLimit::Memory
                                            : SearchLimit::States;
  }
  if (stop == Stop::PressLimit) {
    result.reason = "the search reached states more than " + std::to_string(set_.largestPresses()) +
                    " presses deep, more than a stored state can record";
  }
  return result;
}

SolveResult Guided::Search(Stop& stop) {
  SolveResult result;
  const auto finish = [&](SolveOutcome outcome) {
    SolveResult figures = Figures(outcome, stop);
    figures.moves = std::move(result.moves);
    return figures;
  };

  std::vector<std::uint64_t> first(words_);
  codec_->Encode(level_, start_, first.data());
  const std::uint16_t startBound = workers_.front()->expansion->StartBound(level_, start_);
  if (startBound == LowerBound::never) return finish(SolveOutcome::NoSolution);
  switch (set_.Insert(first.data(), 0)) {
    case StateSet::Offer::Added: break;
    case StateSet::Offer::MemoryLimit:
      stop = Stop::MemoryLimit;
      return finish(SolveOutcome::LimitReached);
    default: stop = Stop::StateLimit; return finish(SolveOutcome::LimitReached);
  }
  if (!open_.Append(startBound, 0, first.data())) {
    stop = Stop::MemoryLimit;
    return finish(SolveOutcome::LimitReached);
  }
  bound_ = startBound;

  PressChoice win;  // the first win in PressChoice's order so far
  while (!open_.empty()) {
    OpenBuckets::Bucket bucket = open_.TakeNext();
    bound_ = bucket.f;
    depth_ = std::max(depth_, bucket.presses);
    ExpandBucket(bucket.keys, bucket.f, bucket.presses);
    peakMemory_ = std::max(peakMemory_, memory_.used());
    // The threads wait now: the arrays that shards grew out of are unmapped at no one's stall.
    set_.ReleaseRetired();
    bucket.keys.Clear();
    const bool compacted = Compact();
    stop = halt_.why();
    if (stop == Stop::None && !compacted) stop = Stop::MemoryLimit;
    if (stop == Stop::CodecFailure) return result;
    if (stop == Stop::Cancelled) return finish(SolveOutcome::Cancelled);
    if (stop != Stop::None) return finish(SolveOutcome::LimitReached);
    // A win after a walk may end a longer solution than the f it was found at: it is the
    // answer once no state is left whose f is shorter.
    for (const std::unique_ptr<Worker>& worker : workers_) win.Merge(worker->frontier.win());
    if (win.any && (open_.empty() || open_.NextF() >= win.length)) {
      TraceBack trace(level_, start_, *codec_, set_, reach_, pool_, options_.stop, walks_);
      if (trace.Trace(win, win.presses, result.moves) == TraceBack::Outcome::CodecFailure) {
        stop = Stop::CodecFailure;
        return result;
      }
      if (options_.stop.stop_requested()) {
        stop = Stop::Cancelled;
        result.moves.clear();
        return finish(SolveOutcome::Cancelled);
      }
      bound_ = static_cast<int>(result.moves.size());
      return finish(SolveOutcome::Solved);
    }
    if (halt_.tooDeep()) {
      stop = Stop::PressLimit;
      return finish(SolveOutcome::LimitReached);
    }
    if (std::chrono::steady_clock::now() - lastReport_ >= progressInterval) Report();
  }
  // Nothing is left to expand: no solution is shorter than any length at all.
  return finish(SolveOutcome::NoSolution);
}

}  // namespace

SolveResult SolveGuided(const Board& original, Position start, const SolveOptions& options,
                        std::size_t memoryLimit, PressFields fields) {
  const Board level = WithWallsForBumps(original, start);
  bool wide = options.encoding == StateEncoding::Wide;
  int pressBits = fields.first;
  for (;;) {
    std::unique_ptr<KeyCodec> codec;
    try {
      codec = MakeKeyCodec(level, start, wide);
    } catch (const CodecFailure&) {
      if (options.encoding == StateEncoding::Compact) throw;
      wide = true;
      continue;
    }
    const int bits = pressBits != 0 ? pressBits : Guided::FirstPressBits(*codec);
    Stop stop = Stop::None;
    SolveResult result = [&] {
      Guided search(level, start, options, memoryLimit, std::move(codec), bits);
      return search.Run(stop);
    }();
    // Deeper states than the field records: the same search again with the widest field, as
    // the codec falls back to whole boards.
    if (stop == Stop::PressLimit && bits < fields.widest) {
      pressBits = fields.widest;
      continue;
    }
    if (stop != Stop::CodecFailure) return result;
    if (options.encoding == StateEncoding::Compact || wide) {
      throw CodecFailure("a state does not fit the compact layout");
    }
    wide = true;
  }
}

std::size_t GuidedBytesPerState(const Board& level, Position start) {
  std::unique_ptr<KeyCodec> codec;
  try {
    codec = MakeKeyCodec(WithWallsForBumps(level, start), start, false);
  } catch (const CodecFailure&) {
    codec = MakeKeyCodec(level, start, true);
  }
  return Guided::BytesPerState(codec->words(), codec->bits(), Guided::FirstPressBits(*codec));
}

}  // namespace velmora::detail
