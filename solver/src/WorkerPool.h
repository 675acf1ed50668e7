// Threads that one search keeps for its whole run and hands one job after another.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::detail {

class WorkerPool {
 public:
  // `threads` counts the caller's thread, which takes part in every job.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int size() const { return threads_; }

  // Runs job(0) on the calling thread and job(1) .. job(count - 1) on workers, and returns
  // when all have returned. A job must not throw: it catches what it can meet, and hands what it
  // did not expect to a JobFailure. Throws std::system_error, saying how many of the threads
  // could be started, if the system refuses to start one.
  void Run(int count, const std::function<void(int)>& job);

 private:
  void StartWorkers();
  void Work(int index);

  int threads_;
  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  std::uint64_t generation_ = 0;
  int active_ = 0;  // workers that take part in the current job
  int running_ = 0;
  bool quit_ = false;
};

// The first unexpected exception of the jobs of one Run, kept where a job caught it and thrown
// again on the caller's thread once every job has returned.
class JobFailure {
 public:
  // Keeps the exception being handled, unless one was kept before.
  void Keep() {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!first_) first_ = std::current_exception();
    failed_.store(true, std::memory_order_relaxed);
  }
  // Whether a job has failed: the others may end early.
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  // Throws the kept exception, if any; on the caller's thread, after Run.
  void Rethrow() const {
    if (first_) std::rethrow_exception(first_);
  }

 private:
  std::mutex lock_;
  std::exception_ptr first_;
  std::atomic<bool> failed_{false};
};

}  // namespace velmora::detail
