/*
 * Workers claim job indices from an atomic counter in a `Run` that lives on the caller's stack, so
 * neither kind of `parallel_for` returns before its workers are done with it. The free function
 * starts threads for one run and joins them. A `WorkerPool` posts the run to waiting threads
 * through `Shared`, raising `generation` to announce it and counting `busy` down to zero to end
 * it. In both, the first exception is kept in the run and rethrown on the caller's thread.
 */
#include "common/parallel.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <system_error>

#include <fmt/format.h>

#include "common/system.hpp"
#include "common/thread.hpp"

namespace quelm {
// Named, not anonymous: `WorkerPool::Shared` holds a `Run*`.
namespace parallel_detail {

// What the workers of one run share.
struct Run {
  Run(size_t count, const std::function<void(size_t)>& job, const StopFlag* stop)
      : count(count), job(job), stop(stop) {}

  size_t count;
  const std::function<void(size_t)>& job;
  const StopFlag* stop;
  std::atomic<size_t> next{0};
  // Raised by the first exception, which is kept for the caller.
  StopFlag thrown;
  std::mutex mutex;
  std::exception_ptr error;

  bool stopping() const { return thrown.raised() || (stop != nullptr && stop->raised()); }

  void work() {
    while (!stopping()) {
      // Each worker's last claim may overshoot: 3 jobs on 2 workers can leave `next` at 5. An
      // index claimed just before a stop is raised still runs.
      size_t index = next.fetch_add(1);
      if (index >= count) return;
      try {
        job(index);
      } catch (...) {
        keep(std::current_exception());
      }
    }
  }

  void keep(std::exception_ptr exception) {
    {
      std::lock_guard lock(mutex);
      if (!error) error = std::move(exception);
    }
    thrown.raise();
  }
};

// The pool whose worker is the calling thread, if any.
thread_local const WorkerPool::Shared* worker_of_pool = nullptr;

}  // namespace parallel_detail

using parallel_detail::Run;
using parallel_detail::worker_of_pool;

struct WorkerPool::Shared {
  std::mutex mutex;
  std::condition_variable wake;  // a run was posted, or the pool ends
  std::condition_variable idle;  // the last worker left the run
  Run* run = nullptr;
  // Tells a worker a new run from the one it has just finished, which may still be posted while
  // others work.
  uint64_t generation = 0;
  size_t busy = 0;
  bool ending = false;
  std::mutex turn;  // one run at a time
  std::vector<Thread> threads;

  void serve() {
    worker_of_pool = this;
    uint64_t seen = 0;
    while (true) {
      Run* posted = nullptr;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return ending || generation != seen; });
        if (ending) return;
        seen = generation;
        posted = run;
      }
      posted->work();
      std::lock_guard lock(mutex);
      if (--busy == 0) idle.notify_all();
    }
  }

  // `ending` is set under the mutex, so a worker about to wait cannot miss the wake-up. A second
  // call finds no threads and does nothing.
  void end() {
    {
      std::lock_guard lock(mutex);
      ending = true;
    }
    wake.notify_all();
    for (Thread& thread : threads) thread.join();
    threads.clear();
  }
};

WorkerPool::WorkerPool() : shared_(std::make_unique<Shared>()) {}
WorkerPool::WorkerPool(WorkerPool&&) noexcept = default;
WorkerPool& WorkerPool::operator=(WorkerPool&& other) noexcept {
  if (this != &other) {
    // The old workers hold a raw pointer to `Shared`, so they are joined before it is freed.
    if (shared_) shared_->end();
    shared_ = std::move(other.shared_);
  }
  return *this;
}
WorkerPool::~WorkerPool() {
  if (shared_) shared_->end();
}

Result<WorkerPool> WorkerPool::create(std::string name_prefix, size_t threads) {
  WorkerPool pool;
  Shared* shared = pool.shared_.get();
  shared->threads.reserve(threads);
  try {
    for (size_t i = 0; i < threads; ++i)
      shared->threads.emplace_back(fmt::format("{}{}", name_prefix, i), [shared] { shared->serve(); });
  } catch (const std::system_error& error) {
    shared->end();
    return failure(error.what());
  }
  return pool;
}

size_t WorkerPool::size() const { return shared_ ? shared_->threads.size() : 0; }

void WorkerPool::parallel_for(size_t count, const std::function<void(size_t)>& job, const StopFlag* stop) const {
  if (count == 0) return;
  Shared& shared = *shared_;
  // A job waiting for its own pool would deadlock: the outer run holds `turn` and counts this
  // worker as busy. On this path an exception leaves the loop at once.
  if (worker_of_pool == &shared || shared.threads.empty()) {
    for (size_t i = 0; i < count && !(stop != nullptr && stop->raised()); ++i) job(i);
    return;
  }
  std::lock_guard turn(shared.turn);
  Run run(count, job, stop);
  {
    std::lock_guard lock(shared.mutex);
    shared.run = &run;
    // Every worker must check in, even one that finds no index left: with 8 threads and 2 jobs,
    // `busy` still starts at 8. Hence none can touch `run` after the wait below.
    shared.busy = shared.threads.size();
    ++shared.generation;
  }
  shared.wake.notify_all();
  {
    std::unique_lock lock(shared.mutex);
    shared.idle.wait(lock, [&] { return shared.busy == 0; });
    shared.run = nullptr;
  }
  if (run.error) std::rethrow_exception(run.error);
}

size_t half_of_processors(size_t processors) { return std::max<size_t>(1, processors / 2); }

void parallel_for(const WorkerPool* pool, size_t count, const std::function<void(size_t)>& job, const StopFlag* stop) {
  if (pool != nullptr)
    pool->parallel_for(count, job, stop);
  else
    parallel_for(count, job, stop);
}

size_t worker_count(size_t jobs) { return std::min<size_t>(processor_count(), jobs); }

void parallel_for(size_t count, const std::function<void(size_t)>& job, const StopFlag* stop) {
  if (count == 0) return;
  Run run(count, job, stop);
  size_t workers = worker_count(count);
  std::vector<Thread> threads;
  threads.reserve(workers);
  // A thread that cannot be started ends the run like a job's exception: the
  // workers already running finish the jobs they hold, then it reaches the
  // caller.
  try {
    for (size_t i = 1; i <= workers; ++i)
      threads.emplace_back(fmt::format("quelm-worker-{}", i), [&run] { run.work(); });
  } catch (...) {
    run.keep(std::current_exception());
  }
  // Also reached when a start failed, since the threads already started still refer to `run`.
  for (Thread& thread : threads) thread.join();
  if (run.error) std::rethrow_exception(run.error);
}

}  // namespace quelm
