#pragma once
// The data-parallel pool of the process, for independent per-file jobs.
//
// A run hands out the job indices 0..n-1 in order to its workers, each of
// which takes the next index when it has finished one; results are stored by
// index, so what a road prints never depends on scheduling. The workers are
// threads with large stacks (deep inputs recurse), named "quelm-worker-N",
// one per logical processor and never more than there are jobs. They are
// started for the run and joined before it returns, so a job may start a run
// of its own.
//
// A `WorkerPool` is the same pool with threads that stay: started once with
// a name prefix and a size, they serve run after run until the pool is
// released, so a thread that runs many passes (the language server's index
// loader) starts no threads per pass and shows its workers under their own
// names.
//
// A run that ends at its first failure shares a FirstError between its jobs:
// the first failure recorded is kept and raises the stop flag, and the jobs
// not yet started then skip. An exception thrown by a job (an InvariantError)
// stops the jobs not yet started in the same way, and is rethrown on the
// caller's thread once every worker has finished.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace quelm {

// Raised once by any job; every worker looks at it before it takes a job.
class StopFlag {
 public:
  void raise() { raised_.store(true); }
  bool raised() const { return raised_.load(); }

 private:
  std::atomic<bool> raised_{false};
};

// The failure a run ends with. Only a failure that finds the slot empty is
// kept; any failure raises the stop flag.
template <class E>
class FirstError {
 public:
  void record(E error) {
    {
      std::lock_guard lock(mutex_);
      if (!error_) error_ = std::move(error);
    }
    stop_.raise();
  }

  // For the run: jobs not yet started skip once a failure was recorded.
  const StopFlag& stop_flag() const { return stop_; }

  // The kept failure, once the run is over.
  std::optional<E> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<E> error_;
  StopFlag stop_;
};

// The number of workers a run of `jobs` jobs gets.
size_t worker_count(size_t jobs);

// Runs job(i) for every i in 0..count-1 on the workers and returns when all
// have finished. Once `stop` is raised, jobs not yet started are skipped.
void parallel_for(size_t count, const std::function<void(size_t)>& job, const StopFlag* stop = nullptr);

// The results of job(i) for every i in 0..count-1, in that order. A skipped
// job leaves a default-constructed result.
template <class Job>
std::vector<std::invoke_result_t<Job&, size_t>> parallel_map(size_t count, Job&& job, const StopFlag* stop = nullptr) {
  using T = std::invoke_result_t<Job&, size_t>;
  // Workers write neighbouring elements at once, which the packed bits of a
  // std::vector<bool> do not allow.
  static_assert(!std::is_same_v<T, bool>, "parallel_map cannot store bool results");
  std::vector<T> results(count);
  parallel_for(
      count, [&](size_t index) { results[index] = job(index); }, stop);
  return results;
}

// Half of `processors`, rounded down, but at least 1: 1 to 3 give 1, 4 give
// 2, 16 give 8.
size_t half_of_processors(size_t processors);

// Workers named PREFIX0, PREFIX1, ... with large stacks, waiting for runs.
// Runs from several threads take turns; a run started by a job of the pool
// runs on that job's thread, one index after the other, since every worker
// may be busy with the outer run.
class WorkerPool {
 public:
  // The error text is the operating system's when a thread cannot be
  // started; the threads already started are stopped again.
  static Result<WorkerPool> create(std::string name_prefix, size_t threads);

  WorkerPool(WorkerPool&&) noexcept;
  WorkerPool& operator=(WorkerPool&&) noexcept;
  ~WorkerPool();  // stops and joins the workers

  size_t size() const;

  // As the free parallel_for, on this pool's workers.
  void parallel_for(size_t count, const std::function<void(size_t)>& job, const StopFlag* stop = nullptr) const;

  struct Shared;  // opaque; what the workers and the runs share

 private:
  WorkerPool();
  std::unique_ptr<Shared> shared_;
};

// On `pool` when given, else on a run's own threads.
void parallel_for(const WorkerPool* pool, size_t count, const std::function<void(size_t)>& job,
                  const StopFlag* stop = nullptr);

}  // namespace quelm
