// A generation count tells the workers that a new job is there; the last to finish wakes the
// caller.
#include "WorkerPool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>

namespace velmora::detail {

WorkerPool::WorkerPool(int threads) : threads_(std::max(1, threads)) {}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  start_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::Run(int count, const std::function<void(int)>& job) {
  if (count > size()) count = size();
  // Small searches never need the workers, so they are only started for the first job that
  // does.
  if (count > 1 && workers_.empty()) StartWorkers();
  if (count > 1) {
    const std::lock_guard<std::mutex> hold(lock_);
    job_ = &job;
    active_ = count;
    running_ = count - 1;
    ++generation_;
  }
  if (count > 1) start_.notify_all();
  job(0);
  if (count > 1) {
    std::unique_lock<std::mutex> hold(lock_);
    done_.wait(hold, [this] { return running_ == 0; });
    job_ = nullptr;
  }
}

namespace {

// glibc gives each thread an allocation arena of its own, each reserving 64 MiB of address space:
// under an address-space limit, a search's threads would take most of it before their first
// state. The workers allocate seldom (chunks of keys, a few lists), so there the one arena of the
// process serves them all; without such a limit, the arenas cost no memory and spare the threads
// waiting for each other.
void ShareArenas() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    rlimit space{RLIM_INFINITY, RLIM_INFINITY};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
      mallopt(M_ARENA_MAX, 1);
    }
  });
#endif
}

}  // namespace

void WorkerPool::StartWorkers() {
  ShareArenas();
  try {
    for (int index = 1; index < threads_; ++index) {
      workers_.emplace_back([this, index] { Work(index); });
    }
  } catch (const std::system_error& error) {
    // The system's reason alone ("Resource temporarily unavailable") would not say what failed;
    // the workers that did start wait for a job until the pool is destroyed.
    throw std::system_error(error.code(), "the search could not start its threads: only " +
                                              std::to_string(workers_.size() + 1) + " of " +
                                              std::to_string(threads_) + " could be started");
  }
}

void WorkerPool::Work(int index) {
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(int)>* job = nullptr;
    {
      std::unique_lock<std::mutex> hold(lock_);
      start_.wait(hold, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
      if (index >= active_) continue;
      job = job_;
    }
    (*job)(index);
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (--running_ == 0) done_.notify_one();
    }
  }
}

}  // namespace velmora::detail
